// What the toolkit's own windows show in each of the programs' languages: the standard buttons of
// a message box and the labels of its file dialog, read from real widgets.
#pragma once

#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace varn_test {

// The texts of the Yes, No, Cancel and OK buttons, then the file dialog's folder label.
inline QStringList ToolkitTexts() {
  QMessageBox box;
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
  QStringList texts;
  for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) {
    texts << box.button(b)->text();
  }
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  QLabel* lookIn = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
  texts << (lookIn ? lookIn->text() : QString());
  return texts;
}

// The same texts as the language (1 English, 2 Chinese, 3 Portuguese) gives them.
inline QStringList ExpectedToolkitTexts(int language) {
  switch (language) {
    case 2: return {QStringLiteral("是(&Y)"), QStringLiteral("否(&N)"), QStringLiteral("取消"), QStringLiteral("确定"), QStringLiteral("查找范围：")};
    case 3: return {QStringLiteral("&Sim"), QStringLiteral("&Não"), QStringLiteral("Cancelar"), QStringLiteral("OK"), QStringLiteral("Procurar em:")};
    default: return {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel"), QStringLiteral("OK"), QStringLiteral("Look in:")};
  }
}

}  // namespace varn_test
