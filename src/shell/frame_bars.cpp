/*
 * Builds the text format bar and fills its font box from the font table. The colour button opens
 * nothing itself: a click is sent on as a menu command, whose id the button also carries as a
 * property.
 */
#include "shell/frame_bars.h"

#include <QComboBox>
#include <QToolButton>

#include "port/font_table.h"
#include "port/menu_set.h"

namespace {
void SetBarId(QWidget* bar, const char* name, int32_t id) {
  bar->setObjectName(QString::fromLatin1(name));
  bar->setProperty("barId", id);
}
}  // namespace

CFormatBar::CFormatBar(QWidget* parent)
    : QToolBar(QStringLiteral("Text"), parent), m_pFontBox(new QComboBox(this)), m_pColorButton(new QToolButton(this)) {
  SetBarId(this, "FormatBar", kID_FormatBar);
  m_pFontBox->setObjectName(QStringLiteral("FontBox"));
  m_pFontBox->setMinimumContentsLength(16);
  addWidget(m_pFontBox);
  m_pColorButton->setObjectName(QStringLiteral("ColorButton"));
  m_pColorButton->setText(QStringLiteral("Color"));
  m_pColorButton->setProperty("menuId", kID_ColorButtonCommand);
  addWidget(m_pColorButton);
  // The button's drop-down is the frame's command.
  connect(m_pColorButton, &QToolButton::clicked, this, [] { Win_SendMenuCommand(kID_ColorButtonCommand); });
}

void CFormatBar::FillFontList() {
  // The name is read before clear() empties the box, and looked up again because its row may have
  // changed. If it is gone, findText gives -1 and the box keeps the selection it got while
  // refilling.
  const QString chosen = m_pFontBox->currentText();
  m_pFontBox->clear();
  const int32_t size = FontTable_GetSize();
  for (int32_t number = 2; number <= size; ++number)
    if (const FontTableEntry* entry = FontTable_GetEntry(number); entry && entry->faceName[0])
      m_pFontBox->addItem(QString::fromUtf16(entry->faceName));
  const int index = m_pFontBox->findText(chosen);
  if (index >= 0) m_pFontBox->setCurrentIndex(index);
}
