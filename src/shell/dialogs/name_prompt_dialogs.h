// The one-line prompts: the name of a new custom tool (with the script view switch), the name
// of a new custom transformation, and the access key of a collection that one of the two
// online document services publishes.
#pragma once

#include <QString>

#include <cstdint>

#include "shell/dialogs/fgx_dialog.h"

// "New Tool": the tool's name; the check box shows or hides the script view at once.
class CNameDialog : public CAnimationFriendlyDialog {
 public:
  explicit CNameDialog(QWidget* parent = nullptr);
  QString m_name;

 protected:
  bool OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(int32_t id, int32_t code) override;
};

// "Define Custom Transform": OK only while the name is not blank.
class CCustToolDialog : public CFGXDialog {
 public:
  explicit CCustToolDialog(QWidget* parent = nullptr);
  QString m_name;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
};

// The access key of a collection: service 0 is the lesson service, any other the sharing
// service. OK only while the key is not blank and shorter than the capacity (the longest key
// plus one, in UTF-16 units as the caller's buffer). The key lives in memory only: it is
// neither logged nor stored.
class CTarveskDialog : public CFGXDialog {
 public:
  CTarveskDialog(int32_t service, const QString& key, int32_t capacity, int32_t helpTopic, QWidget* parent = nullptr);
  virtual void UpdateOKButton();
  QString m_key;
  int32_t m_service;
  int32_t m_capacity;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(DataExchange& dx) override;
  bool OnCommand(int32_t id, int32_t code) override;
};

// Gives the platform's openers (OS_AskNewToolName, OS_AskCustomTransformName,
// OS_AskCollectionAccessKey) these prompts.
void NamePrompts_Register();
