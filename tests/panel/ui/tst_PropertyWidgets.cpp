// The property widgets on their own: loading reports no edit and reads back what it loaded, a
// user's edit is reported, address fields are coloured and described by the current PLC type,
// the font widget keeps a family that is not installed and commits a typed size once, and the
// list and bitmap widgets edit their rows and pick bitmaps from the library's dialog.
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include "PanelUiTestSupport.h"
#include "lib/PlcTypeCatalogue.h"
#include "lib/VarLibrary.h"
#include "model/LcdImageBuilder.h"
#include "ui/EditBitmapLibraryWidget.h"
#include "ui/PropertyWidgets.h"

using namespace Tovra;
using paneltest::ModalScript;
using paneltest::ScriptedPrompts;

namespace {

const QColor kRed(Qt::red);

QColor TextColour(const QLineEdit* edit) { return edit->palette().color(QPalette::Text); }
QColor NormalColour() { return QApplication::palette().color(QPalette::Text); }

QString Described(const char* accessClass) {
  QString text;
  CurrentVarLibrary()->DescribeAccess(QString::fromLatin1(accessClass), 0, QStringLiteral("\r\n"), text);
  return text;
}

// Types a text into a field as the user does: one key stroke per character.
void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void LoseFocus(QWidget* widget) {
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(widget, &out);
}

LibraryBitmap Bitmap(const char* name) {
  LibraryBitmap bitmap;
  bitmap.Name = QString::fromLatin1(name);
  bitmap.Width = 2;
  bitmap.Height = 3;
  bitmap.Pixels = QByteArray("\x05\x02", 2);
  return bitmap;
}

// Accepts the library dialog with the row of that name current (none: as it stands).
std::function<void(QWidget*)> AcceptLibrary(const QString& row = QString()) {
  return [row](QWidget* modal) {
    auto* dialog = qobject_cast<EditBitmapLibraryWidget*>(modal);
    QVERIFY(dialog);
    if (!row.isNull()) dialog->selectName(row);
    dialog->accept();
  };
}

std::function<void(QWidget*)> AnswerText(const QString& text) {
  return [text](QWidget* modal) {
    auto* dialog = qobject_cast<QInputDialog*>(modal);
    QVERIFY(dialog);
    dialog->setTextValue(text);
    dialog->accept();
  };
}

}  // namespace

class TestPropertyWidgets : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { paneltest::SelectStandardFixtureType(); }

  // Every widget loads a part silently and gives back exactly what it loaded; the fields it does
  // not edit stay as they were.
  void LoadingIsSilentAndReadsBack() {
    ScriptedPrompts prompts;
    auto check = [](auto& widget, const auto& part, auto blank, auto copyOthers) {
      QSignalSpy spy(&widget, &std::decay_t<decltype(widget)>::contentChanged);
      widget.setContent(part);
      QCOMPARE(spy.count(), 0);
      copyOthers(blank, part);
      widget.getContent(blank);
      QCOMPARE(blank, part);
    };
    auto none = [](auto&, const auto&) {};
    auto head = [](auto& to, const auto& from) { static_cast<EditBase&>(to) = from; };
    auto headFont = [](auto& to, const auto& from) {
      static_cast<EditBase&>(to) = from;
      to.Font = from.Font;
    };

    // A position outside the fields' range, which a file may hold, shows and comes back as it is.
    for (const EditBase& base : {EditBase{17, 1000, 0, 1}, EditBase{-5, -3, 1, 0}, EditBase{INT32_MIN, 5000, 1, 1}}) {
      EditBaseWidget w;
      check(w, base, EditBase{}, none);
      QCOMPARE(w.spinBoxX->value(), base.X);
      QCOMPARE(w.spinBoxY->value(), base.Y);
    }
    {
      EditFontWidget w;
      const QString family = QFontDatabase::families().value(1);
      check(w, EditFont(family, 13, 75, true), EditFont(), none);
    }
    {
      EditAnimationWidget w;
      check(w, EditAnimation{QStringLiteral("VW2"), QStringLiteral("junk"), QStringLiteral("I0.1"), QString()}, EditAnimation{}, none);
    }
    {
      EditVariableWidget w;
      EditVariable v;
      v.EditEnable = 2;
      v.EditAuto = false;
      v.EditDepth = 8;
      v.ConstType = 9;
      v.CharWidth = 10;
      v.Digit = 3;
      v.ValueMin = -2147483647;
      v.ValueMax = 7;
      v.Address = QStringLiteral("VD4");
      check(w, v, EditVariable{}, headFont);
    }
    {
      EditDateWidget w;
      EditDate d;
      d.EditEnable = 2;
      check(w, d, EditDate{}, headFont);
    }
    {
      EditTimeWidget w;
      EditTime t;
      t.EditEnable = 0;
      check(w, t, EditTime{}, headFont);
    }
    {
      EditStaticProgressBarWidget w;
      EditStaticProgressBar b;
      b.Width = 1024;
      b.Height = 5;
      b.ValueMin = -32768;
      b.ValueMax = 32767;
      b.Address = QStringLiteral("SMW2");
      check(w, b, EditStaticProgressBar{}, head);
    }
    {
      EditFontWidget w(GlobalEnvironment(), prompts);
      check(w, EditFont(QFontDatabase::families().value(0), 96, 50, false), EditFont(), none);
    }
    {
      EditStaticTextWidget w;
      EditStaticText t;
      t.Text = QStringLiteral("温度 °C");
      check(w, t, EditStaticText{}, headFont);
    }
    {
      DataDisplay display;
      EditStaticBitmapWidget w(display, GlobalEnvironment(), prompts);
      EditStaticBitmap b;
      b.Name = QStringLiteral("logo");
      check(w, b, EditStaticBitmap{}, head);
    }
    {
      EditTextListWidget w(prompts);
      EditTextList l;
      l.EditEnable = 0;
      l.EditLoop = false;
      l.Address = QStringLiteral("VW8");
      l.Texts = QStringList{QStringLiteral("Off"), QStringLiteral("On"), QStringLiteral("On")};
      check(w, l, EditTextList{}, headFont);
    }
    {
      DataDisplay display;
      EditBitmapListWidget w(display, GlobalEnvironment(), prompts);
      EditBitmapList l;
      l.Address = QStringLiteral("I0.0");
      l.Names = QStringList{QStringLiteral("a"), QStringLiteral("b")};
      check(w, l, EditBitmapList{}, head);
    }
  }

  // The page mask: bits 0 to 7 as boxes, higher bits lost at the first edit.
  void PageMaskBoxes() {
    DataPageWidget w;
    QSignalSpy spy(&w, &DataPageWidget::contentChanged);
    w.setContent(0x105);
    QVERIFY(w.checkBoxMask0->isChecked());
    QVERIFY(!w.checkBoxMask1->isChecked());
    QVERIFY(w.checkBoxMask2->isChecked());
    QCOMPARE(spy.count(), 0);
    w.checkBoxMask0->click();
    QCOMPARE(spy.count(), 1);
    int32_t mask = -1;
    w.getContent(mask);
    QCOMPARE(mask, 0x04);
  }

  // Every control of a widget reports a user's edit at once.
  void UserEditsAreReported() {
    EditBaseWidget base;
    QSignalSpy baseSpy(&base, &EditBaseWidget::contentChanged);
    base.setContent(EditBase{});
    base.spinBoxX->stepUp();
    base.checkBoxInvert->click();
    QCOMPARE(baseSpy.count(), 2);

    EditVariableWidget variable;
    QSignalSpy variableSpy(&variable, &EditVariableWidget::contentChanged);
    variable.setContent(EditVariable{});
    variable.comboBoxEditEnable->setCurrentIndex(0);
    variable.checkBoxEditAuto->click();
    variable.spinBoxEditDigit->stepUp();
    TypeInto(variable.lineEditEditAddress, QStringLiteral("VW"));
    QCOMPARE(variableSpy.count(), 3 + 2);
  }

  // A value outside a number field's range, which a file may hold, shows as stored and comes back
  // unchanged; the user moves it only toward the range, and a unit within the range has the
  // field's own range again.
  void OutOfRangeValuesShowAsStored() {
    EditBaseWidget base;
    base.setContent(EditBase{-5, 1030, 1, 0});
    base.spinBoxX->stepDown();
    base.spinBoxY->stepUp();
    QCOMPARE(base.spinBoxX->value(), -5);
    QCOMPARE(base.spinBoxY->value(), 1030);
    base.spinBoxX->stepUp();
    base.spinBoxY->stepDown();
    EditBase head;
    base.getContent(head);
    QCOMPARE(head, (EditBase{-4, 1029, 1, 0}));
    base.setContent(EditBase{0, 1024, 1, 0});
    QCOMPARE(base.spinBoxX->minimum(), 0);
    QCOMPARE(base.spinBoxY->maximum(), 1024);

    EditVariableWidget variable;
    EditVariable v;
    v.CharWidth = 0;
    v.EditDepth = 12;
    v.Digit = 15;
    v.ValueMin = INT32_MIN;
    variable.setContent(v);
    QCOMPARE(variable.spinBoxEditCharWidth->value(), 0);
    QCOMPARE(variable.spinBoxEditDepth->value(), 12);
    variable.checkBoxEditAuto->toggle();  // an edit of another field writes the tab back
    EditVariable variableBack;
    variable.getContent(variableBack);
    QCOMPARE(variableBack.CharWidth, 0);
    QCOMPARE(variableBack.EditDepth, 12);
    QCOMPARE(variableBack.Digit, 15);
    QCOMPARE(variableBack.ValueMin, INT32_MIN);
    variable.spinBoxEditDepth->stepUp();
    QCOMPARE(variable.spinBoxEditDepth->value(), 12);
    variable.spinBoxEditDepth->stepDown();
    QCOMPARE(variable.spinBoxEditDepth->value(), 11);
    variable.setContent(EditVariable{});
    QCOMPARE(variable.spinBoxEditDepth->maximum(), 8);
    QCOMPARE(variable.spinBoxEditCharWidth->minimum(), 1);

    EditStaticProgressBarWidget bar;
    EditStaticProgressBar b;
    b.Width = 2;
    b.ValueMax = 100000;
    bar.setContent(b);
    EditStaticProgressBar back;
    bar.getContent(back);
    QCOMPARE(back.Width, 2);
    QCOMPARE(back.ValueMax, 100000);
  }

  // An entry index outside a drop-down list, which a hand-made or damaged file may hold, shows as
  // an extra entry holding its number and comes back unchanged when the tab is read back after an
  // edit of another field; an entry the user picks is stored as its index, as any other, and the
  // next unit shows the list without the extra entry.
  void OutOfListIndexesShowAsStored() {
    ScriptedPrompts prompts;
    DataDisplay display;
    // Loads the unit, edits another field (none: the tab's other widgets), reads the unit back;
    // then picks the entry and reads again; then loads a unit of listed indexes.
    auto keeps = [](auto& widget, auto unit, int32_t(std::decay_t<decltype(unit)>::*field), QComboBox* list,
                    std::function<void()> editOther) {
      using Part = std::decay_t<decltype(unit)>;
      const int listed = list->count();
      const int32_t stored = unit.*field;
      widget.setContent(unit);
      QCOMPARE(list->count(), listed + 1);
      QCOMPARE(list->currentText(), QString::number(stored));
      if (editOther) editOther();
      Part back{};
      widget.getContent(back);
      QCOMPARE(back.*field, stored);
      list->setCurrentIndex(1);
      widget.getContent(back);
      QCOMPARE(back.*field, 1);
      list->setCurrentIndex(listed);  // the extra entry again
      widget.getContent(back);
      QCOMPARE(back.*field, stored);
      widget.setContent(Part{});
      QCOMPARE(list->count(), listed);
      widget.getContent(back);
      QCOMPARE(back.*field, Part{}.*field);
    };
    EditVariableWidget variable;
    EditVariable v;
    v.EditEnable = 9;
    v.ConstType = 20;
    v.Address = QStringLiteral("VW4");
    keeps(variable, v, &EditVariable::EditEnable, variable.comboBoxEditEnable, [&] { variable.checkBoxEditAuto->toggle(); });
    keeps(variable, v, &EditVariable::ConstType, variable.comboBoxEditConstType, [&] { variable.spinBoxEditDigit->stepUp(); });
    // A type outside the list checks the address with no class: red, whatever it holds.
    variable.setContent(v);
    QCOMPARE(TextColour(variable.lineEditEditAddress), kRed);
    variable.comboBoxEditConstType->setCurrentIndex(5);  // INT
    QCOMPARE(TextColour(variable.lineEditEditAddress), NormalColour());
    EditDateWidget date;
    EditDate d;
    d.EditEnable = 7;
    keeps(date, d, &EditDate::EditEnable, date.comboBoxEditEnable, nullptr);
    EditTimeWidget time;
    EditTime t;
    t.EditEnable = -1;
    keeps(time, t, &EditTime::EditEnable, time.comboBoxEditEnable, nullptr);
    EditTextListWidget texts(prompts);
    EditTextList l;
    l.EditEnable = 5;
    keeps(texts, l, &EditTextList::EditEnable, texts.comboBoxEditEnable, [&] { texts.checkBoxEditLoop->click(); });
    EditBitmapListWidget bitmaps(display, GlobalEnvironment(), prompts);
    EditBitmapList b;
    b.EditEnable = 3;
    keeps(bitmaps, b, &EditBitmapList::EditEnable, bitmaps.comboBoxEditEnable, [&] { bitmaps.checkBoxEditLoop->click(); });
    QVERIFY(prompts.shown.empty());
  }

  // An address the PLC type does not accept for the field's class is red; a valid one has the
  // normal colour; the tool tip lists the class's operands; typing pops it up.
  void AddressFieldsAreColouredAndDescribed() {
    EditAnimationWidget w;
    QSignalSpy spy(&w, &EditAnimationWidget::contentChanged);
    w.setContent(EditAnimation{QStringLiteral("VW0"), QString(), QStringLiteral("I0.3"), QStringLiteral("VW0")});
    QCOMPARE(TextColour(w.lineEditVarX), NormalColour());
    QCOMPARE(TextColour(w.lineEditVarY), kRed);  // empty is no operand
    QCOMPARE(TextColour(w.lineEditVarShow), NormalColour());
    QCOMPARE(TextColour(w.lineEditVarInvert), kRed);  // a word where a bit belongs
    QCOMPARE(w.lineEditVarX->toolTip(), Described("Wv:"));
    QCOMPARE(w.lineEditVarShow->toolTip(), Described("Tv:"));
    QVERIFY(w.lineEditVarX->toolTip().contains(QStringLiteral("VW")));
    QVERIFY(w.lineEditVarShow->toolTip().contains(QStringLiteral("\r\n")));
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(spy.count(), 0);

    w.show();
    TypeInto(w.lineEditVarX, QStringLiteral("abc"));
    QCOMPARE(TextColour(w.lineEditVarX), kRed);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Described("Wv:"));
    QCOMPARE(spy.count(), 1 + 3);  // the clearing key and three letters
    EditAnimation back;
    w.getContent(back);
    QCOMPARE(back.VarX, QStringLiteral("abc"));

    QToolTip::hideText();
    w.setContent(EditAnimation{QStringLiteral("VW0"), QStringLiteral("VW2"), QStringLiteral("I0.3"), QStringLiteral("V0.1")});
    for (QLineEdit* edit : {w.lineEditVarX, w.lineEditVarY, w.lineEditVarShow, w.lineEditVarInvert}) {
      QCOMPARE(TextColour(edit), NormalColour());
    }
    QCOMPARE(spy.count(), 4);
    w.hide();
  }

  // The variable's address is checked with the class of its value type.
  void VariableAddressFollowsTheValueType() {
    EditVariableWidget w;
    QSignalSpy spy(&w, &EditVariableWidget::contentChanged);
    w.setContent(EditVariable{});
    QCOMPARE(w.comboBoxEditConstType->currentText(), QStringLiteral("INT"));
    QCOMPARE(TextColour(w.lineEditEditAddress), kRed);
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Wv:"));

    EditVariable word;
    word.Address = QStringLiteral("VW4");
    w.setContent(word);
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());
    w.comboBoxEditConstType->setCurrentIndex(0);  // BOOL
    QCOMPARE(TextColour(w.lineEditEditAddress), kRed);
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Tv:"));
    QVERIFY(!QToolTip::isVisible());
    QCOMPARE(spy.count(), 1);
    w.comboBoxEditConstType->setCurrentIndex(8);  // UINT
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());

    // Another variable of another type: re-described and coloured, silently.
    EditVariable bit;
    bit.ConstType = 0;
    bit.Address = QStringLiteral("V1.7");
    w.setContent(bit);
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Tv:"));
    QCOMPARE(spy.count(), 2);
  }

  // A family that is not installed stays as stored, shown as an extra entry, through edits of
  // the other fields; picking another family replaces it; the next element drops the entry.
  void FontFamilyNotInstalledStays() {
    EditFontWidget w;
    const int installed = w.comboBoxFontFamily->count();
    w.setContent(EditFont(QStringLiteral("No Such Family"), 10, 50, false));
    QCOMPARE(w.comboBoxFontFamily->currentText(), QStringLiteral("No Such Family"));
    w.checkBoxFontItalic->click();
    EditFont back;
    w.getContent(back);
    QCOMPARE(back.FontFamily, QStringLiteral("No Such Family"));
    QVERIFY(back.FontItalic);

    w.comboBoxFontFamily->setCurrentIndex(0);
    w.getContent(back);
    QCOMPARE(back.FontFamily, w.comboBoxFontFamily->itemText(0));

    const QString listed = w.comboBoxFontFamily->itemText(0);
    w.setContent(EditFont(listed, 10, 63, false));
    QCOMPARE(w.comboBoxFontFamily->count(), installed);
    QVERIFY(!w.checkBoxFontWeight->isChecked());
    w.getContent(back);
    QCOMPARE(back.FontFamily, listed);
    QCOMPARE(back.FontWeight, 50);
  }

  // A size not among the standard ones shows as the edit text and comes back; a size typed is
  // committed once, when typing ends or the focus leaves, and an edit of another field never
  // carries a size still being typed.
  void FontSizeIsCommittedWhenTypingEnds() {
    ScriptedPrompts prompts;
    EditFontWidget w(GlobalEnvironment(), prompts);
    w.show();
    QSignalSpy spy(&w, &EditFontWidget::contentChanged);
    w.setContent(EditFont(QFontDatabase::families().value(0), 13, 50, false));
    QCOMPARE(w.comboBoxFontSize->currentText(), QStringLiteral("13"));
    EditFont back;
    w.getContent(back);
    QCOMPARE(back.FontSize, 13);

    QLineEdit* size = w.comboBoxFontSize->lineEdit();
    TypeInto(size, QStringLiteral("21"));
    QCOMPARE(spy.count(), 0);
    w.checkBoxFontItalic->setChecked(true);  // another field edited while 21 is being typed
    QCOMPARE(spy.count(), 1);
    w.getContent(back);
    QCOMPARE(back.FontSize, 13);

    LoseFocus(size);
    QCOMPARE(spy.count(), 2);
    w.getContent(back);
    QCOMPARE(back.FontSize, 21);
    LoseFocus(size);  // nothing new
    QCOMPARE(spy.count(), 2);

    // A size the panel image does not carry is refused with a message; the field then shows the
    // size the element keeps, and nothing is reported or left in the list.
    const paneltest::InstalledTranslation english(QStringLiteral("en_US"));
    QCOMPARE(prompts.shown.size(), size_t(0));
    for (const char* refused : {"x", "", " ", "0", "-3", "73", "200", "99999999999"}) {
      prompts.shown.clear();
      TypeInto(size, QString::fromLatin1(refused));
      QTest::keyClick(size, Qt::Key_Return);
      QCOMPARE(prompts.shown.size(), size_t(1));
      QCOMPARE(prompts.shown[0].kind, QStringLiteral("warning"));
      const QString typed = QString::fromLatin1(refused).trimmed();
      QCOMPARE(prompts.shown[0].text,
               typed.isEmpty() ? QStringLiteral("The font size is empty: a panel carries font sizes from 1 to 72 points.")
                               : QStringLiteral("Font size %1 cannot be used: a panel carries font sizes from 1 to 72 points.").arg(typed));
      QCOMPARE(w.comboBoxFontSize->currentText(), QStringLiteral("21"));
      QCOMPARE(w.comboBoxFontSize->findText(QString::fromLatin1(refused)), -1);
      w.getContent(back);
      QCOMPARE(back.FontSize, 21);
      QCOMPARE(spy.count(), 2);
    }
    for (int carried : {kMaxFontSize, kMinFontSize}) {
      TypeInto(size, QString::number(carried));
      QTest::keyClick(size, Qt::Key_Return);
      w.getContent(back);
      QCOMPARE(back.FontSize, carried);
    }
    QCOMPARE(spy.count(), 4);

    // A stored size beyond those stays, unchecked, until the user types another one: the field
    // may take the keyboard and lose it, or see Enter, without a message.
    prompts.shown.clear();
    for (int stored : {96, 100}) {
      w.setContent(EditFont(QFontDatabase::families().value(0), stored, 50, false));
      size->setFocus();
      QTest::keyClick(size, Qt::Key_Return);
      LoseFocus(size);
      w.checkBoxFontWeight->click();
      w.getContent(back);
      QCOMPARE(back.FontSize, stored);
      QCOMPARE(w.comboBoxFontSize->currentText(), QString::number(stored));
    }
    QCOMPARE(prompts.shown.size(), size_t(0));
    QCOMPARE(spy.count(), 6);
    TypeInto(size, QStringLiteral("100"));
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(spy.count(), 6);
    w.getContent(back);
    QCOMPARE(back.FontSize, 100);
    TypeInto(size, QStringLiteral("12"));
    QTest::keyClick(size, Qt::Key_Return);
    QCOMPARE(spy.count(), 7);
    w.getContent(back);
    QCOMPARE(back.FontSize, 12);
    QCOMPARE(prompts.shown.size(), size_t(0));

    // A size being typed is dropped when another element is loaded.
    TypeInto(size, QStringLiteral("30"));
    w.setContent(EditFont(QFontDatabase::families().value(0), 8, 50, false));
    LoseFocus(size);
    w.getContent(back);
    QCOMPARE(back.FontSize, 8);
    QCOMPARE(spy.count(), 7);
    w.hide();
  }

  // The Bit box follows the stored address and the address typed.
  void ListAddressBitBox() {
    EditTextListWidget w;
    QSignalSpy spy(&w, &EditTextListWidget::contentChanged);
    EditTextList list;
    list.Address = QStringLiteral("I0.3");
    w.setContent(list);
    QVERIFY(w.checkBoxEditAddressBit->isChecked());
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Tv:"));
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());
    list.Address.clear();
    w.setContent(list);
    QVERIFY(!w.checkBoxEditAddressBit->isChecked());
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Wv:"));
    QCOMPARE(TextColour(w.lineEditEditAddress), kRed);
    QCOMPARE(spy.count(), 0);

    w.show();
    TypeInto(w.lineEditEditAddress, QStringLiteral("V0.1"));
    QVERIFY(w.checkBoxEditAddressBit->isChecked());
    QCOMPARE(w.lineEditEditAddress->toolTip(), Described("Tv:"));
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), Described("Tv:"));
    QVERIFY(spy.count() > 0);
    // On to a word address: the box clears again.
    TypeInto(w.lineEditEditAddress, QStringLiteral("VW0"));
    QVERIFY(!w.checkBoxEditAddressBit->isChecked());
    QCOMPARE(TextColour(w.lineEditEditAddress), NormalColour());
    // The box is a view: switching it by hand recolours, never changes the text.
    w.checkBoxEditAddressBit->click();
    QCOMPARE(TextColour(w.lineEditEditAddress), kRed);
    QCOMPARE(w.lineEditEditAddress->text(), QStringLiteral("VW0"));
    QToolTip::hideText();
    w.hide();
  }

  // Add, remove and move rows; texts asked in a dialog with line breaks made blanks.
  void TextListRows() {
    EditTextListWidget w;
    QSignalSpy spy(&w, &EditTextListWidget::contentChanged);
    EditTextList list;
    list.Texts = QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    w.setContent(list);
    QListWidget* rows = w.listWidgetEditTextList;
    auto texts = [&] {
      EditTextList back;
      w.getContent(back);
      return back.Texts;
    };

    ModalScript script;
    script.Then(AnswerText(QStringLiteral("x\ty")));
    rows->setCurrentRow(-1);
    w.pushButtonAdd->click();
    QCOMPARE(texts(), (QStringList{"a", "b", "c", "x y"}));
    script.Then(AnswerText(QStringLiteral("n")));
    rows->setCurrentRow(2);
    w.pushButtonAdd->click();
    QCOMPARE(texts(), (QStringList{"a", "b", "n", "c", "x y"}));
    QCOMPARE(spy.count(), 2);

    // An empty or unchanged answer, or a cancel, adds or changes nothing.
    script.Then(AnswerText(QString()));
    w.pushButtonAdd->click();
    script.Then(AnswerText(QStringLiteral("b")));
    w.itemDoubleClickedEditTextList(rows->item(1));
    script.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    w.itemDoubleClickedEditTextList(rows->item(1));
    QCOMPARE(spy.count(), 2);
    script.Then(AnswerText(QString()));
    w.itemDoubleClickedEditTextList(rows->item(1));
    QCOMPARE(texts(), (QStringList{"a", "", "n", "c", "x y"}));
    QCOMPARE(script.Ran(), 6);

    rows->setCurrentRow(0);
    w.pushButtonMoveUp->click();
    rows->setCurrentRow(4);
    w.pushButtonMoveDown->click();
    QCOMPARE(spy.count(), 3);
    w.pushButtonMoveUp->click();
    QCOMPARE(rows->currentRow(), 3);
    QCOMPARE(texts(), (QStringList{"a", "", "n", "x y", "c"}));
    w.pushButtonRemove->click();
    QCOMPARE(texts(), (QStringList{"a", "", "n", "c"}));
    QCOMPARE(spy.count(), 5);
  }

  // The bitmap widgets pick from the library's dialog, which writes the library back.
  void BitmapsArePickedFromTheLibrary() {
    DataDisplay display;
    display.Bitmaps = {Bitmap("one"), Bitmap("two")};
    EditStaticBitmapWidget single(display, GlobalEnvironment(), QtPrompts());
    QSignalSpy contentSpy(&single, &EditStaticBitmapWidget::contentChanged);
    QSignalSpy librarySpy(&single, &EditStaticBitmapWidget::bitmapLibraryChanged);
    EditStaticBitmap bitmap;
    bitmap.Name = QStringLiteral("two");
    single.setContent(bitmap);

    ModalScript script;
    script.Then(AcceptLibrary());  // "two" preselected
    single.pushButtonSelect->click();
    QCOMPARE(librarySpy.count(), 1);
    QCOMPARE(contentSpy.count(), 0);
    script.Then(AcceptLibrary(QStringLiteral("one")));
    single.pushButtonSelect->click();
    QCOMPARE(contentSpy.count(), 1);
    single.getContent(bitmap);
    QCOMPARE(bitmap.Name, QStringLiteral("one"));
    script.Then([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    single.pushButtonSelect->click();
    QCOMPARE(librarySpy.count(), 2);

    EditBitmapListWidget list(display, GlobalEnvironment(), QtPrompts());
    QSignalSpy listSpy(&list, &EditBitmapListWidget::contentChanged);
    QSignalSpy listLibrarySpy(&list, &EditBitmapListWidget::bitmapLibraryChanged);
    list.setContent(EditBitmapList{});
    // Add takes the first bitmap, preselected because the empty name is none of them.
    script.Then(AcceptLibrary());
    list.pushButtonAdd->click();
    script.Then([](QWidget* modal) {
      // A bitmap removed in the dialog leaves the library with OK.
      auto* dialog = static_cast<EditBitmapLibraryWidget*>(modal);
      dialog->selectName(QStringLiteral("one"));
      dialog->clickedRemove(false);
      dialog->accept();
    });
    list.itemDoubleClickedEditBitmapList(list.listWidgetEditBitmapList->item(0));
    EditBitmapList back;
    list.getContent(back);
    QCOMPARE(back.Names, QStringList{QStringLiteral("two")});
    QCOMPARE(display.Bitmaps.size(), size_t(1));
    QCOMPARE(listSpy.count(), 2);
    QCOMPARE(listLibrarySpy.count(), 2);

    // With an empty library Add adds nothing but still reports the library.
    display.Bitmaps.clear();
    script.Then(AcceptLibrary());
    list.pushButtonAdd->click();
    QCOMPARE(listSpy.count(), 2);
    QCOMPARE(listLibrarySpy.count(), 3);
    QVERIFY(script.Done());
  }
};

QTEST_MAIN(TestPropertyWidgets)
#include "tst_PropertyWidgets.moc"
