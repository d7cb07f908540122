// The property widgets of the Object Property dock. Each edits one part of a page or element:
// setContent loads it without reporting an edit, getContent writes back every field the widget
// edits, and contentChanged reports each edit by the user.
//
// The page mask, the element head and the static text are edited here with their controls;
// the other widgets hold no controls yet and leave their parts as they are.
#pragma once

#include <QWidget>
#include <cstdint>

#include "model/DataDisplay.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

namespace Tovra {

class DataPageWidget : public QWidget {
  Q_OBJECT
 public:
  explicit DataPageWidget(QWidget* parent = nullptr);
  void setContent(int32_t groupMask);
  // Bits 0 to 7 from the boxes; the higher bits come back as 0.
  void getContent(int32_t& groupMask) const;
 signals:
  void contentChanged();
 private slots:
  void contentChangedSlot();
 private:
  QCheckBox* checkBoxMask[8] = {};
  bool updating = false;
};

class EditBaseWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditBaseWidget(QWidget* parent = nullptr);
  void setContent(const EditBase& base);
  void getContent(EditBase& base) const;
 signals:
  void contentChanged();
 private slots:
  void contentChangedSlot();
 private:
  QSpinBox* spinBoxX = nullptr;
  QSpinBox* spinBoxY = nullptr;
  QCheckBox* checkBoxShow = nullptr;
  QCheckBox* checkBoxInvert = nullptr;
  bool updating = false;
};

class EditStaticTextWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditStaticTextWidget(QWidget* parent = nullptr);
  void setContent(const EditStaticText& text);
  void getContent(EditStaticText& text) const;
 signals:
  void contentChanged();
 private slots:
  void contentChangedSlot();
 private:
  QLineEdit* lineEditEditText = nullptr;
  bool updating = false;
};

// Widgets without controls yet: loading and reading back leave the part unchanged.
class EditFontWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditFontWidget(QWidget* parent = nullptr);
  void setContent(const EditFont&) {}
  void getContent(EditFont&) const {}
 signals:
  void contentChanged();
};

class EditAnimationWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditAnimationWidget(QWidget* parent = nullptr);
  void setContent(const EditAnimation&) {}
  void getContent(EditAnimation&) const {}
 signals:
  void contentChanged();
};

class EditVariableWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditVariableWidget(QWidget* parent = nullptr);
  void setContent(const EditVariable&) {}
  void getContent(EditVariable&) const {}
 signals:
  void contentChanged();
};

class EditDateWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditDateWidget(QWidget* parent = nullptr);
  void setContent(const EditDate&) {}
  void getContent(EditDate&) const {}
 signals:
  void contentChanged();
};

class EditTimeWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditTimeWidget(QWidget* parent = nullptr);
  void setContent(const EditTime&) {}
  void getContent(EditTime&) const {}
 signals:
  void contentChanged();
};

class EditTextListWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditTextListWidget(QWidget* parent = nullptr);
  void setContent(const EditTextList&) {}
  void getContent(EditTextList&) const {}
 signals:
  void contentChanged();
};

class EditBitmapListWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditBitmapListWidget(QWidget* parent = nullptr);
  void setContent(const EditBitmapList&) {}
  void getContent(EditBitmapList&) const {}
 signals:
  void contentChanged();
  void bitmapLibraryChanged();
};

class EditStaticBitmapWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditStaticBitmapWidget(QWidget* parent = nullptr);
  void setContent(const EditStaticBitmap&) {}
  void getContent(EditStaticBitmap&) const {}
 signals:
  void contentChanged();
  void bitmapLibraryChanged();
};

class EditStaticProgressBarWidget : public QWidget {
  Q_OBJECT
 public:
  explicit EditStaticProgressBarWidget(QWidget* parent = nullptr);
  void setContent(const EditStaticProgressBar&) {}
  void getContent(EditStaticProgressBar&) const {}
 signals:
  void contentChanged();
};

}  // namespace Tovra
