/*
 * Turns a message notation into plain text and shows it in a fixed template dialog with an OK
 * button. The maker reads the notation from the request, Win_NotationPlainText streams it out as
 * UTF-8, and the constructor puts the resulting string into the template's label.
 */
#include "port/missing_objects_dialog.h"

#include <QLabel>
#include <array>

#include "mfs/mfs_node.h"
#include "mfs/mfs_stream.h"
#include "porvane/os/os_text.h"

namespace {

constexpr int32_t kMessageID = 1000;
constexpr std::array kMissingObjectsControls = {
    Win_TemplateControl{kMessageID, Win_ControlKind::Static, u"", 7, 7, 246, 64},
    Win_TemplateControl{kWinID_OK, Win_ControlKind::DefPushButton, u"OK", 203, 78, 50, 14},
};
constexpr Win_DialogTemplate kMissingObjectsTemplate{172, u"Missing Assumed Objects", 260, 99, kMissingObjectsControls};

}  // namespace

// The cast gives null if the template's control is not a label; the dialog then opens without text
// and Message returns an empty string.
CMissingObjectsDlg::CMissingObjectsDlg(const QString& message, QWidget* parent)
    : Win_TemplateDialog(kMissingObjectsTemplate, parent), m_message(qobject_cast<QLabel*>(controlById(kMessageID))) {
  if (m_message) {
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setText(message);
  }
}

QString CMissingObjectsDlg::Message() const { return m_message ? m_message->text() : QString(); }

QString Win_NotationPlainText(MemRef notation) {
  if (!notation) return {};
  MFS_StreamOutOptions options{nullptr, nullptr, kMFS_PlainTextOutput, kTextEncoding_UTF8};
  // The first pass has no buffer and gives the byte count; the second writes into a buffer of that
  // size plus one spare byte, which truncate drops again.
  const int32_t count = MFS_StreamOut(notation, nullptr, &options);
  if (count <= 0) return {};
  QByteArray bytes(count + 1, '\0');
  MFS_StreamOut(notation, bytes.data(), &options);
  bytes.truncate(count);
  return QString::fromUtf8(bytes);
}

std::unique_ptr<QDialog> Win_MakeMissingObjectsDialog(const Win_DialogRequest& request) {
  const auto* notation = static_cast<const MemRef*>(request.dialogData);
  // A null dialogData becomes a null notation, and so an empty message.
  return std::make_unique<CMissingObjectsDlg>(Win_NotationPlainText(notation ? *notation : kNullMemRef),
                                              request.parent);
}
