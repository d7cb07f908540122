// The project's bitmap library in a modal dialog: picture files imported as 1-bit bitmaps, named,
// renamed, reordered and removed, and previewed at 100 to 400 %. The dialog works on its own
// copy, which the caller writes back only when the user pressed OK.
#pragma once

#include <QDialog>
#include <QImage>
#include <QStringList>
#include <vector>

#include "model/DataDisplay.h"
#include "ui_EditBitmapLibraryWidget.h"

class QListWidgetItem;

namespace Tovra { inline namespace VarnPanel {

struct PanelEnvironment;
class PanelPrompts;

// Whether a colour counts as a drawn pixel: its weighted brightness (11 R + 16 G + 5 B) / 32
// lies below 128; alpha does not count.
bool IsDarkColour(QRgb colour);
// A picture as a library bitmap: every dark pixel set. std::bad_alloc when there is no memory
// for it.
LibraryBitmap BitmapFromImage(const QImage& image, const QString& name);
// A library bitmap as a picture in the two colours.
QImage ImageFromBitmap(const LibraryBitmap& bitmap, QRgb graphic, QRgb background);

class EditBitmapLibraryWidget : public QDialog, public Ui::EditBitmapLibraryWidget {
  Q_OBJECT

 public:
  // The environment's colours draw the preview; files, names and refusals are asked and told
  // through the prompts.
  explicit EditBitmapLibraryWidget(QWidget* parent = nullptr);
  EditBitmapLibraryWidget(const PanelEnvironment& environment, PanelPrompts& prompts, QWidget* parent = nullptr);

  void setContent(const std::vector<LibraryBitmap>& bitmaps);
  // The first row of exactly that name becomes current, else the first row.
  void selectName(const QString& name);
  // The dialog's library in row order: bitmaps as loaded or imported, under their rows' names.
  void getContent(std::vector<LibraryBitmap>& bitmaps) const;
  // The current row's name; empty without one.
  QString selectedName() const;
  // Asks for a new name; true, with it in name, when the user confirmed a different text.
  bool askName(QString& name);
  // Imports the picture files in their order at the current row (or at the end), the last one
  // becoming current; a file that does not read as a picture, or whose bitmap is larger than a
  // panel carries, is reported with the reason where one is known and skipped.
  void importFiles(const QStringList& paths);

  int zoomFactor() const { return zoom; }
  QLabel* previewLabel() const { return labelPreview; }

 public slots:
  void clickedAdd(bool checked);
  void clickedRemove(bool checked);
  void clickedMoveUp(bool checked);
  void clickedMoveDown(bool checked);
  void clickedModifyName(bool checked);
  void clickedZoomIn(bool checked);
  void clickedZoomOut(bool checked);
  void clickedOk(bool checked);
  void clickedCancel(bool checked);
  void itemDoubleClickedBitmap(QListWidgetItem* item);
  void currentRowChangedBitmap(int row);

 private:
  void rename(QListWidgetItem* item);
  void moveCurrent(int step);
  void showZoom();
  // A name of the form given, made unique among the rows by a number in brackets.
  QString uniqueName(const QString& name) const;

  const PanelEnvironment& environment;
  PanelPrompts& prompts;
  // Parallel to the rows; the rows' texts are the names.
  std::vector<LibraryBitmap> bitmaps;
  int zoom = 1;
  QLabel* labelPreview = nullptr;
};

// Runs the dialog over the display's library with the name preselected. After OK the library is
// written back into the display and the result is true, with the current row's name in picked
// (empty without one); after Cancel nothing changes. The prompts run the dialog and every box
// it opens.
bool RunBitmapLibrary(QWidget* parent, DataDisplay& display, const PanelEnvironment& environment, const QString& name,
                      QString& picked, PanelPrompts& prompts);

} }  // namespace Tovra::VarnPanel
