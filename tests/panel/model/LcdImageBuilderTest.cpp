// The panel image as the builder writes it, with glyphs of fixed metrics: exact bytes, the
// block tree, references, order of first use, the password page, and the errors with the unit
// they select.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ImageTestSupport.h"
#include "lib/PanelUtil.h"
#include "model/LcdImageBuilder.h"
#include "model/ProjectFile.h"
#include "support/TestPaths.h"

using namespace Tovra;
using modeltest::Block;
using modeltest::FakeRasterizer;
using modeltest::U16At;
using modeltest::U32At;

namespace {

QByteArray Hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

const EditFont kSmall(QStringLiteral("DejaVu Sans"), 8, 50, false);

EditStaticText Text(const QString& text, const EditFont& font = kSmall, int32_t x = 0, int32_t y = 0) {
  EditStaticText unit;
  unit.X = x;
  unit.Y = y;
  unit.Font = font;
  unit.Text = text;
  return unit;
}

EditStaticProgressBar Bar(const QString& address) {
  EditStaticProgressBar bar;
  bar.Address = address;
  return bar;
}

EditBitmapList BitmapList(const QString& address, const QStringList& names) {
  EditBitmapList list;
  list.Address = address;
  list.Names = names;
  return list;
}

EditStaticBitmap StaticBitmap(const QString& name) {
  EditStaticBitmap bitmap;
  bitmap.Name = name;
  return bitmap;
}

DataDisplay Project(const std::vector<std::vector<Unit>>& pages) {
  DataDisplay display;
  display.Font = kSmall;
  for (const std::vector<Unit>& units : pages) {
    DataPage page;
    page.Units = units;
    display.Pages.push_back(page);
  }
  return display;
}

QByteArray Compile(const DataDisplay& display, const VarLibrary* library, FakeRasterizer* rasterizer = nullptr) {
  FakeRasterizer own;
  LcdImageBuilder builder(library, rasterizer ? *rasterizer : own);
  builder.Build(display);
  return builder.Image();
}

QByteArray Lines(std::initializer_list<QString> lines) {
  QString text;
  for (const QString& line : lines) text += line + QStringLiteral("\r\n");
  return text.toUtf8();
}

uint32_t Word(const VarLibrary& library, const char* accessClass, const char* address) {
  uint32_t word = 0;
  EXPECT_TRUE(library.ResolveAddress(QString::fromLatin1(accessClass), QString::fromLatin1(address), word)) << address;
  return word;
}

class PanelImage : public testing::Test {
 protected:
  std::unique_ptr<VarLibrary> library_ = modeltest::FixtureLibrary();
};

}  // namespace

TEST_F(PanelImage, StaticTextOfTheWorkedExample) {
  // A text at (10, 20) whose font block lands at image offset 0x11B: the page around it is
  // padded with a date, four bars and two empty bitmap lists.
  EditDate date;
  date.Font = kSmall;
  const DataDisplay display = Project({{Text(QStringLiteral("AB"), kSmall, 10, 20), date, Bar(QStringLiteral("VW0")), Bar(QStringLiteral("VW0")),
                                        Bar(QStringLiteral("VW0")), Bar(QStringLiteral("VW0")), BitmapList(QStringLiteral("I0.0"), {}),
                                        BitmapList(QStringLiteral("I0.0"), {})}});
  const QByteArray image = Compile(display, library_.get());
  EXPECT_EQ(image.mid(26, 24).toHex(' '), Hex("18 00 00 00 30 00 10 00 0A 00 14 00 01 00 23 01 00 00 00 00 01 00 FF FF").toHex(' '));
  EXPECT_EQ(U16At(image, 0x11B + 4), kTagTextFont);
}

TEST_F(PanelImage, ProjectWithoutPagesByteForByte) {
  const DataDisplay display = Project({});
  const QByteArray image = Compile(display, library_.get());

  QByteArray expected = Hex(
      "32020000 1000 0800 8000 4000 00000000"                     // root: 128 x 64, password 0
      "42000000 4000 0200 0080"                                   // the password page
      "14000000 3000 0c00 0000 0000 01 00 5a000000 ffff"          // its title, empty, text font at 0x5a
      "24000000 2000 1c00 1000 1000 01 00 63000000 01 01 06 09 06 00 00000000 3f420f00");  // its number entry
  const uint32_t smd40 = Word(*library_, "Dv:", "SMD40");
  for (int i = 0; i < 4; ++i) expected.append(static_cast<char>(smd40 >> (8 * i)));
  expected += Hex("09000000 5000 0100 00");        // text font used by the empty title only
  expected += Hex("d7010000 5100 cf01 07");        // number font: 66 records of 7 bytes
  for (const QChar ch : kNumberFontCharacters) {
    expected += Hex("04 ff 00 08");
    expected += QByteArray(3, static_cast<char>(ch.unicode()));
  }
  EXPECT_EQ(image.toHex(' '), expected.toHex(' '));
}

TEST_F(PanelImage, BlockTreeReferencesAndOwnLengths) {
  const DataDisplay display = modeltest::AllKindsProject();
  FakeRasterizer rasterizer;
  LcdImageBuilder builder(library_.get(), rasterizer);
  builder.Build(display);
  const QByteArray image = builder.Image();
  const std::optional<Block> root = modeltest::ReadImage(image);
  ASSERT_TRUE(root);
  EXPECT_EQ(root->Tag, kTagRoot);
  EXPECT_EQ(root->Own, 8);

  const size_t pages = display.Pages.size() + 1;
  const size_t textFonts = builder.TextFonts().size(), numberFonts = builder.NumberFonts().size(), bitmaps = builder.Bitmaps().size();
  ASSERT_EQ(root->Children.size(), pages + textFonts + numberFonts + bitmaps);
  EXPECT_EQ(textFonts, 3u);    // the small font, the bold italic default font of the texts, the title's
  EXPECT_EQ(numberFonts, 3u);  // variables, date, time and the password entry
  EXPECT_EQ(bitmaps, 2u);      // "arrow" and "empty", each once
  std::vector<qsizetype> textFontContents, numberFontContents, bitmapContents;
  for (size_t i = 0; i < root->Children.size(); ++i) {
    const Block& child = root->Children[i];
    const uint16_t tag = i < pages ? kTagPage : i < pages + textFonts ? kTagTextFont : kTagNumberFont;
    EXPECT_EQ(child.Tag, tag) << i;
    EXPECT_TRUE(i < pages || child.Children.empty()) << i;
    if (i >= pages && i < pages + textFonts) textFontContents.push_back(child.Content());
    if (i >= pages + textFonts && i < pages + textFonts + numberFonts) numberFontContents.push_back(child.Content());
    if (i >= pages + textFonts + numberFonts) bitmapContents.push_back(child.Content());
  }
  auto isIn = [](const std::vector<qsizetype>& contents, uint32_t reference) {
    return std::find(contents.begin(), contents.end(), static_cast<qsizetype>(reference)) != contents.end();
  };
  // The glyph records of the text font block a reference names.
  auto glyphCount = [&](uint32_t reference) {
    const uint8_t recordSize = static_cast<uint8_t>(image[reference]);
    const uint16_t own = U16At(image, reference - 2);
    return recordSize == 0 ? 0 : (own - 1) / recordSize;
  };
  auto glyphLists = [&](qsizetype at, int count, uint32_t font) {
    qsizetype length = 0;
    for (int t = 0; t < count; ++t) {
      for (uint16_t index; (index = U16At(image, at + length)) != kGlyphListEnd; length += 2) EXPECT_LT(index, glyphCount(font));
      length += 2;
    }
    return length;
  };

  for (size_t p = 0; p < pages; ++p) {
    const Block& page = root->Children[p];
    const std::vector<Unit>& units = p < display.Pages.size() ? display.Pages[p].Units : std::vector<Unit>(2);
    EXPECT_EQ(page.Own, 2);
    EXPECT_EQ(U16At(image, page.Content()), p < display.Pages.size() ? display.Pages[p].GroupMask : kPasswordPageGroupMask);
    if (p == display.Pages.size()) {
      ASSERT_EQ(page.Children.size(), 2u);
      EXPECT_EQ(page.Children[0].Tag, kTagStaticText);
      EXPECT_EQ(page.Children[1].Tag, kTagVariable);
      continue;
    }
    ASSERT_EQ(page.Children.size(), units.size());
    for (size_t u = 0; u < units.size(); ++u) {
      const Block& block = page.Children[u];
      const qsizetype c = block.Content();
      SCOPED_TRACE(testing::Message() << "page " << p << " unit " << u);
      const EditBase& base = UnitBase(units[u]);
      EXPECT_EQ(U16At(image, c), base.X);
      EXPECT_EQ(U16At(image, c + 2), base.Y);
      std::visit(
          [&](const auto& unit) {
            using T = std::decay_t<decltype(unit)>;
            if constexpr (std::is_same_v<T, EditVariable> || std::is_same_v<T, EditDate> || std::is_same_v<T, EditTime>) {
              EXPECT_EQ(block.Tag, (std::is_same_v<T, EditVariable> ? kTagVariable : std::is_same_v<T, EditDate> ? kTagDate : kTagTime));
              EXPECT_EQ(block.Own, (std::is_same_v<T, EditVariable> ? 28 : 11));
              EXPECT_TRUE(isIn(numberFontContents, U32At(image, c + 6)));
            } else if constexpr (std::is_same_v<T, EditTextList>) {
              EXPECT_EQ(block.Tag, kTagTextList);
              EXPECT_TRUE(isIn(textFontContents, U32At(image, c + 6)));
              EXPECT_EQ(U16At(image, c + 16), unit.Texts.size());
              EXPECT_EQ(block.Own, 18 + glyphLists(c + 18, static_cast<int>(unit.Texts.size()), U32At(image, c + 6)));
            } else if constexpr (std::is_same_v<T, EditBitmapList>) {
              EXPECT_EQ(block.Tag, kTagBitmapList);
              EXPECT_EQ(block.Own, 14 + 4 * unit.Names.size());
              for (qsizetype i = 0; i < unit.Names.size(); ++i) EXPECT_TRUE(isIn(bitmapContents, U32At(image, c + 14 + 4 * i)));
            } else if constexpr (std::is_same_v<T, EditStaticText> || std::is_same_v<T, EditAnimationText>) {
              const int head = std::is_same_v<T, EditStaticText> ? 6 : 22;
              EXPECT_EQ(block.Tag, head == 6 ? kTagStaticText : kTagAnimationText);
              EXPECT_TRUE(isIn(textFontContents, U32At(image, c + head)));
              EXPECT_EQ(block.Own, head + 4 + 2 * (unit.Text.size() + 1));
              EXPECT_EQ(glyphLists(c + head + 4, 1, U32At(image, c + head)), 2 * (unit.Text.size() + 1));
            } else if constexpr (std::is_same_v<T, EditStaticBitmap> || std::is_same_v<T, EditAnimationBitmap>) {
              const int head = std::is_same_v<T, EditStaticBitmap> ? 6 : 22;
              EXPECT_EQ(block.Tag, head == 6 ? kTagStaticBitmap : kTagAnimationBitmap);
              EXPECT_EQ(block.Own, head + 4);
              EXPECT_TRUE(isIn(bitmapContents, U32At(image, c + head)));
            } else {
              const bool animated = std::is_same_v<T, EditAnimationProgressBar>;
              EXPECT_EQ(block.Tag, animated ? kTagAnimationBar : kTagStaticBar);
              EXPECT_EQ(block.Own, animated ? 34 : 18);
              EXPECT_EQ(U16At(image, c + (animated ? 22 : 6)), unit.Width);
            }
          },
          units[u]);
    }
  }
  // One bitmap block per name, referenced from every unit that shows it.
  const qsizetype arrow = bitmapContents[0];
  EXPECT_EQ(U16At(image, arrow), 3);
  EXPECT_EQ(U16At(image, arrow + 2), 9);
  EXPECT_EQ(image.mid(arrow + 4, 6), QByteArray::fromHex("010203040506"));
  const Block& secondPage = root->Children[1];
  EXPECT_EQ(U32At(image, secondPage.Children[1].Content() + 14), arrow);  // the bitmap list's first name
  EXPECT_EQ(U32At(image, secondPage.Children[4].Content() + 6), arrow);   // the static bitmap
}

TEST_F(PanelImage, FontsGlyphsAndBitmapsInOrderOfFirstUse) {
  const EditFont italic(QStringLiteral("DejaVu Sans"), 8, 50, true);
  const EditFont other(QStringLiteral("DejaVu Sans"), 9, 75, false);
  EditVariable variable;
  variable.Font = kSmall;
  variable.Address = QStringLiteral("VW0");
  EditTextList list;
  list.Font = kSmall;
  list.Address = QStringLiteral("VW0");
  list.Texts = {QStringLiteral("zz"), QStringLiteral("x")};
  EditDate date;
  date.Font = other;
  DataDisplay display = Project({{Text(QStringLiteral("xy"), italic), Text(QStringLiteral("yx")), variable, StaticBitmap(QStringLiteral("m"))},
                                 {list, date, BitmapList(QStringLiteral("I0.0"), {QStringLiteral("n"), QStringLiteral("m"), QStringLiteral("n")})}});
  display.Font = other;
  display.PassTitle = QStringLiteral("q");
  display.Bitmaps = {LibraryBitmap{QStringLiteral("n"), 1, 1, QByteArray(1, '\1')}, LibraryBitmap{QStringLiteral("m"), 1, 1, QByteArray(1, '\2')}};

  FakeRasterizer rasterizer;
  LcdImageBuilder builder(library_.get(), rasterizer);
  builder.Build(display);
  std::vector<EditFont> textFonts, numberFonts;
  for (const ImageTextFont& font : builder.TextFonts()) textFonts.push_back(font.Font);
  for (const ImageNumberFont& font : builder.NumberFonts()) numberFonts.push_back(font.Font);
  EXPECT_EQ(textFonts, (std::vector<EditFont>{italic, kSmall, other}));
  EXPECT_EQ(numberFonts, (std::vector<EditFont>{kSmall, other}));
  ASSERT_EQ(builder.Bitmaps().size(), 2u);
  EXPECT_EQ(builder.Bitmaps()[0].Name, QStringLiteral("m"));
  EXPECT_EQ(builder.Bitmaps()[1].Name, QStringLiteral("n"));
  EXPECT_EQ(rasterizer.drawn, (std::vector<QString>{QStringLiteral("xy"), QStringLiteral("yxz"), QStringLiteral("q"), kNumberFontCharacters,
                                                    kNumberFontCharacters}));

  const QByteArray& image = builder.Image();
  const std::optional<Block> root = modeltest::ReadImage(image);
  ASSERT_TRUE(root);
  const Block& first = root->Children[0];
  EXPECT_EQ(image.mid(first.Children[1].Content() + 10, 6), Hex("0000 0100 ffff"));  // "yx": first use decides
  const Block& second = root->Children[1];
  EXPECT_EQ(image.mid(second.Children[0].Content() + 18, 10), Hex("0200 0200 ffff 0100 ffff"));  // "zz", "x"
  const qsizetype listRefs = second.Children[2].Content() + 14;
  EXPECT_EQ(U32At(image, listRefs), U32At(image, listRefs + 8));                        // n, n
  EXPECT_EQ(U32At(image, listRefs + 4), U32At(image, first.Children[3].Content() + 6));  // m as on page 1
  // The bitmap blocks stand in first-use order with their library's bytes.
  EXPECT_EQ(image[U32At(image, listRefs + 4) + 4], '\2');
  EXPECT_EQ(image[U32At(image, listRefs) + 4], '\1');
}

// Up to the largest size the image carries a font is measured, and refused only when its glyphs
// do not fit; above it, it is refused unmeasured, while a font that no glyph is drawn with (an
// empty text) costs nothing and compiles.
TEST_F(PanelImage, FontSizesAroundTheCarriedOnes) {
  struct Case {
    int32_t size;
    const char* text;
    const char* key;  // nullptr: compiles
    bool measured;
  };
  const Case cases[] = {
      {kMaxFontSize, "a", "BinaryGlyphSizeError", true},  // the fake glyph of 72 points is too large
      {kMaxFontSize + 1, "a", "BinaryGlyphSizeError", false},
      {16392, "a", "BinaryGlyphSizeError", false},
      {INT32_MAX, "a", "BinaryGlyphSizeError", false},
      {16392, "", nullptr, false},
      {0, "a", nullptr, true},
      {-12, "a", nullptr, true},
  };
  for (const Case& c : cases) {
    FakeRasterizer rasterizer;
    LcdImageBuilder builder(library_.get(), rasterizer);
    const EditFont font(QStringLiteral("DejaVu Sans"), c.size, 50, false);
    try {
      builder.Build(Project({{Text(QStringLiteral("ok")), Text(QString::fromLatin1(c.text), font)}}));
      EXPECT_EQ(c.key, nullptr) << c.size;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray(c.key ? c.key : "")) << c.size;
      EXPECT_EQ(builder.ErrorSelection(), MakeSelection(0, 1)) << c.size;
    }
    EXPECT_EQ(std::count(rasterizer.measured.begin(), rasterizer.measured.end(), c.size), c.measured ? 1 : 0) << c.size;
  }
  static_assert(IsCarriedFontSize(kMinFontSize) && IsCarriedFontSize(kMaxFontSize));
  static_assert(!IsCarriedFontSize(0) && !IsCarriedFontSize(kMaxFontSize + 1));
}

// The fuzz input that once held the builder for minutes (a date of 16392 points, the second unit
// of page 1) reads as stored and compiles, with Qt's own rendering, to the font error of its unit.
TEST_F(PanelImage, TheFontOf16392PointsOfTheFuzzInput) {
  modeltest::EnsureGuiApplication();
  DataDisplay display;
  ASSERT_TRUE(LoadProject(display, QString::fromStdString(varn_test::FixturesDir() + "/fuzz/panel_image/font-of-16392-points.qmx")));
  ASSERT_EQ(std::get<EditDate>(display.Pages[0].Units[1]).Font.FontSize, 16392);
  QtGlyphRasterizer rasterizer;
  LcdImageBuilder builder(library_.get(), rasterizer);
  try {
    builder.Build(display);
    ADD_FAILURE() << "built";
  } catch (const ExceptionError& e) {
    EXPECT_EQ(e.Key(), QByteArray("BinaryGlyphSizeError"));
    EXPECT_EQ(e.Detail().toUtf8(), Lines({TranslateKey("xWrittingPage") + "1", TranslateKey("xWrittingUnit") + "2"}));
  }
  EXPECT_EQ(builder.ErrorSelection(), MakeSelection(0, 1));
}

TEST_F(PanelImage, PasswordPageLastWithTheNumber) {
  const std::pair<const char*, uint32_t> cases[] = {
      {"4711", 4711}, {"9999999", 999999}, {"999999", 999999}, {"12ab", 12}, {"  7", 7}, {"\t 0", 0},
      {"", 0},        {"x1", 0},           {"-5", 0},          {"4294967296", 0}, {"4294967295", 999999},
  };
  for (const auto& [text, number] : cases) {
    DataDisplay display = Project({{}, {}});
    display.Password = QString::fromLatin1(text);
    const QByteArray image = Compile(display, library_.get());
    EXPECT_EQ(U32At(image, 12), number) << text;
    const std::optional<Block> root = modeltest::ReadImage(image);
    ASSERT_TRUE(root);
    EXPECT_EQ(U16At(image, root->Children[2].Content()), kPasswordPageGroupMask) << text;
    EXPECT_EQ(root->Children[3].Tag, kTagTextFont) << text;
  }
}

TEST_F(PanelImage, ErrorsSelectTheUnitThatCausedThem) {
  struct Case {
    const char* name;
    std::function<DataDisplay()> project;
    bool withLibrary;
    const char* key;
    int page, unit;
    int32_t selection;
    QByteArray detail;
  };
  const QString pageLine = TranslateKey("xWrittingPage"), unitLine = TranslateKey("xWrittingUnit");
  const QString passwordLine = TranslateKey("xWrittingPasswordPage"), bitmapLine = TranslateKey("xBitmapName");
  EditVariable sint;
  sint.ConstType = 4;
  sint.Address = QStringLiteral("VW0");
  EditVariable badType;
  badType.ConstType = 10;
  badType.Address = QStringLiteral("VW0");
  EditTextList doubleWord;
  doubleWord.Address = QStringLiteral("VD0");
  EditAnimationText bitOffset;
  bitOffset.Animation = {QStringLiteral("I0.0"), QStringLiteral("VW0"), QStringLiteral("I0.0"), QStringLiteral("I0.0")};
  EditAnimationText wordShow;
  wordShow.Animation = {QStringLiteral("VW0"), QStringLiteral("VW0"), QStringLiteral("VW0"), QStringLiteral("I0.0")};
  EditTextList longTexts;
  longTexts.Address = QStringLiteral("VW0");
  longTexts.Texts = QStringList(4, QString(8200, u'a'));
  EditStaticText huge = Text(QString(9000, u'#'), EditFont(QStringLiteral("DejaVu Sans"), 60, 50, false));
  QString manyCharacters;
  for (int i = 0; i < 3500; ++i) manyCharacters += QChar(0x4E00 + i);
  const EditFont large(QStringLiteral("DejaVu Sans"), 40, 50, false);
  const Unit ok = Text(QStringLiteral("ok"));
  const EditFont tooLarge(QStringLiteral("DejaVu Sans"), kMaxFontSize + 1, 50, false);
  EditDate tooLargeDate;
  tooLargeDate.Font = tooLarge;

  const Case cases[] = {
      {"bad address on page 2, unit 3", [&] { return Project({{ok}, {ok, ok, Bar(QStringLiteral("XW9")), ok}}); }, true, "BinaryAddressError", 1, 2,
       MakeSelection(1, 2), Lines({pageLine + "2", unitLine + "3"})},
      {"SINT with a word address", [&] { return Project({{ok, sint}}); }, true, "BinaryAddressError", 0, 1, MakeSelection(0, 1),
       Lines({pageLine + "1", unitLine + "2"})},
      {"value type 10", [&] { return Project({{badType}}); }, true, "BinaryAddressError", 0, 0, MakeSelection(0, 0), Lines({pageLine + "1", unitLine + "1"})},
      {"list address neither bit nor word", [&] { return Project({{doubleWord}}); }, true, "BinaryAddressError", 0, 0, MakeSelection(0, 0),
       Lines({pageLine + "1", unitLine + "1"})},
      {"bit address as an X offset", [&] { return Project({{bitOffset}}); }, true, "BinaryAddressError", 0, 0, MakeSelection(0, 0),
       Lines({pageLine + "1", unitLine + "1"})},
      {"word address as a show condition", [&] { return Project({{wordShow}}); }, true, "BinaryAddressError", 0, 0, MakeSelection(0, 0),
       Lines({pageLine + "1", unitLine + "1"})},
      // The password page has no place in the project: its last page itself is selected.
      {"password entry without a PLC type", [&] { return Project({{ok}, {ok, ok}}); }, false, "BinaryAddressError", 1, kPageItself,
       MakeSelection(1, kPageItself), Lines({passwordLine, unitLine + "2"})},
      {"password entry of a project without pages", [&] { return Project({}); }, false, "BinaryAddressError", 0, kPageItself,
       MakeSelection(0, kPageItself), Lines({passwordLine, unitLine + "2"})},
      {"missing bitmap named with its first unit",
       [&] { return Project({{ok}, {ok, StaticBitmap(QStringLiteral("gone")), StaticBitmap(QStringLiteral("gone"))}, {ok}}); }, true,
       "BinaryBitmapNotFoundError", 1, 1, MakeSelection(1, 1), Lines({bitmapLine + "gone", pageLine + "2", unitLine + "2"})},
      {"unit block over 65535 bytes", [&] { return Project({{ok, ok, longTexts}}); }, true, "BinaryBlockLengthError", 0, 2, MakeSelection(0, 2),
       Lines({pageLine + "1", unitLine + "3"})},
      {"glyph record over 255 bytes", [&] { return Project({{ok}, {ok, huge, huge}}); }, true, "BinaryGlyphSizeError", 1, 1, MakeSelection(1, 1),
       Lines({pageLine + "2", unitLine + "2"})},
      // A font above the sizes the image carries: named with the first unit that needs a glyph
      // of it, before the rest of the page is written.
      {"text font above the carried sizes", [&] { return Project({{ok, Text(QString(), tooLarge), ok}, {ok, Text(QStringLiteral("a"), tooLarge), badType}}); },
       true, "BinaryGlyphSizeError", 1, 1, MakeSelection(1, 1), Lines({pageLine + "2", unitLine + "2"})},
      {"number font above the carried sizes", [&] { return Project({{ok, tooLargeDate, badType}}); }, true, "BinaryGlyphSizeError", 0, 1,
       MakeSelection(0, 1), Lines({pageLine + "1", unitLine + "2"})},
      {"default font above the carried sizes", [&] {
         DataDisplay d = Project({{ok}});
         d.Font = tooLarge;
         return d;
       },
       true, "BinaryGlyphSizeError", 0, kPageItself, MakeSelection(0, kPageItself), Lines({passwordLine, unitLine + "2"})},
      {"text font block over 65535 bytes", [&] { return Project({{ok, Text(manyCharacters.left(10), large)}, {Text(manyCharacters, large)}}); }, true,
       "BinaryFontLengthError", 0, 1, MakeSelection(0, 1), Lines({pageLine + "1", unitLine + "2"})},
      {"bitmap block over 65535 bytes",
       [&] {
         DataDisplay d = Project({{ok, StaticBitmap(QStringLiteral("big"))}});
         d.Bitmaps = {LibraryBitmap{QStringLiteral("big"), kMostBitmapPixelBytes + 1, 1, QByteArray(kMostBitmapPixelBytes + 1, '\0')}};
         return d;
       },
       true, "BinaryBitmapLengthError", 0, 1, MakeSelection(0, 1), Lines({bitmapLine + "big", pageLine + "1", unitLine + "2"})},
  };
  for (const Case& c : cases) {
    FakeRasterizer rasterizer;
    LcdImageBuilder builder(c.withLibrary ? library_.get() : nullptr, rasterizer);
    try {
      builder.Build(c.project());
      ADD_FAILURE() << c.name << ": built";
      continue;
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Key(), QByteArray(c.key)) << c.name;
      EXPECT_EQ(e.Detail().toUtf8(), c.detail) << c.name;
    }
    EXPECT_EQ(builder.CurrentPageNumber(), c.page) << c.name;
    EXPECT_EQ(builder.CurrentUnitNumber(), c.unit) << c.name;
    EXPECT_EQ(builder.ErrorSelection(), c.selection) << c.name;
    EXPECT_EQ((builder.CurrentPageNumber() << 16) | builder.CurrentUnitNumber(), c.selection) << c.name;
    // A font too large for its records is refused before any of its glyphs is drawn, and one
    // above the carried sizes before it is measured.
    for (const QString& drawn : rasterizer.drawn) EXPECT_TRUE(drawn.size() < 3000 && !drawn.contains(u'#')) << c.name;
    for (int32_t size : rasterizer.measured) EXPECT_LE(size, kMaxFontSize) << c.name;
  }
}

// The largest bitmap a block holds, which the bitmap library takes and no larger.
TEST_F(PanelImage, TheLargestBitmapBuilds) {
  DataDisplay display = Project({{StaticBitmap(QStringLiteral("big"))}});
  display.Bitmaps = {LibraryBitmap{QStringLiteral("big"), kMostBitmapPixelBytes, 1, QByteArray(kMostBitmapPixelBytes, '\x5A')}};
  const QByteArray image = Compile(display, library_.get());
  EXPECT_TRUE(image.contains(QByteArray(kMostBitmapPixelBytes, '\x5A')));
}

TEST(PanelImageShippedType, EveryAddressWithItsFieldsClass) {
  // "T0" names a timer's bit and its current value alike: a field that shows a value must
  // take the value.
  const std::unique_ptr<PlcTypeEntry> entry = modeltest::ShippedEntry();
  const VarLibrary& library = entry->Variables();
  const uint32_t bit = Word(library, "Tv:", "T0"), word = Word(library, "Wv:", "T0");
  ASSERT_NE(bit, word);

  const QString t0 = QStringLiteral("T0");
  EditAnimationText text;
  text.Animation = {t0, t0, t0, t0};
  EditAnimationProgressBar bar;
  bar.Address = t0;
  bar.Animation = text.Animation;
  EditTextList list;
  list.Address = t0;
  EditVariable boolean;
  boolean.ConstType = 0;
  boolean.Address = t0;
  EditVariable integer;
  integer.ConstType = 5;
  integer.Address = t0;
  const QByteArray image = Compile(Project({{text, bar, list, BitmapList(t0, {}), boolean, integer}}), &library);
  const std::optional<Block> root = modeltest::ReadImage(image);
  ASSERT_TRUE(root);
  const std::vector<Block>& units = root->Children[0].Children;
  for (int u : {0, 1}) {
    const qsizetype c = units[u].Content();
    EXPECT_EQ(U32At(image, c + 6), word) << u;   // X offset
    EXPECT_EQ(U32At(image, c + 10), word) << u;  // Y offset
    EXPECT_EQ(U32At(image, c + 14), bit) << u;   // show
    EXPECT_EQ(U32At(image, c + 18), bit) << u;   // invert
  }
  EXPECT_EQ(U32At(image, units[1].Content() + 30), word);  // the bar's value
  EXPECT_EQ(U32At(image, units[2].Content() + 12), bit);   // lists read a bit first
  EXPECT_EQ(U32At(image, units[3].Content() + 8), bit);
  EXPECT_EQ(U32At(image, units[4].Content() + 24), bit);   // BOOL variable
  EXPECT_EQ(U32At(image, units[5].Content() + 24), word);  // INT variable
}

TEST(PanelImageShippedType, ImageFillsTheTypesPanelArea) {
  const std::unique_ptr<PlcTypeEntry> entry = modeltest::ShippedEntry();
  const qsizetype limit = entry->SizeBinaryLcd();
  ASSERT_GT(limit, 0);
  // Two bitmaps of one pixel row take the room left beside the rest of the image.
  auto imageWithWidth = [&](int32_t width) {
    DataDisplay display = Project({{StaticBitmap(QStringLiteral("a")), StaticBitmap(QStringLiteral("b"))}});
    display.Bitmaps = {LibraryBitmap{QStringLiteral("a"), 40000, 8, QByteArray(40000, '\x0F')}, LibraryBitmap{QStringLiteral("b"), width, 1, QByteArray(width, '\1')}};
    return Compile(display, &entry->Variables());
  };
  const qsizetype rest = imageWithWidth(0).size();
  const QByteArray full = imageWithWidth(static_cast<int32_t>(limit - rest));
  EXPECT_EQ(full.size(), limit);
  EXPECT_TRUE(modeltest::ReadImage(full));
  EXPECT_GT(imageWithWidth(static_cast<int32_t>(limit - rest + 1)).size(), limit);
}

TEST_F(PanelImage, LineBreaksAndTabsAreBlanks) {
  FakeRasterizer rasterizer;
  LcdImageBuilder builder(library_.get(), rasterizer);
  builder.Build(Project({{Text(QStringLiteral("A\r\nB\tC"))}}));
  ASSERT_FALSE(rasterizer.drawn.empty());
  EXPECT_EQ(rasterizer.drawn.front(), QStringLiteral("A BC"));
  EXPECT_EQ(builder.Image().mid(16 + 10 + 18, 14), Hex("0000 0100 0100 0200 0100 0300 ffff"));
}

TEST(PanelImageText, DumpAndPasswordNumber) {
  QByteArray bytes;
  for (int i = 0; i < 17; ++i) bytes.append(static_cast<char>(i * 15));
  const QString line = QStringLiteral("0x00, 0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78, 0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, \r\n");
  EXPECT_EQ(DumpLcdImage(bytes.left(16)), line);
  EXPECT_EQ(DumpLcdImage(bytes), line + QStringLiteral("0xf0, "));
  EXPECT_EQ(DumpLcdImage(QByteArray()), QString());

  const std::pair<const char*, std::optional<uint32_t>> numbers[] = {
      {"0", 0u}, {"  42x", 42u}, {"4294967295", 4294967295u}, {"4294967296", std::nullopt}, {"", std::nullopt}, {" ", std::nullopt}, {"+1", std::nullopt},
  };
  for (const auto& [text, expected] : numbers) {
    uint32_t number = 77;
    EXPECT_EQ(ParseWideUInt(QString::fromLatin1(text), number), expected.has_value()) << text;
    EXPECT_EQ(number, expected.value_or(77)) << text;
  }
}

TEST(PanelImageText, MessagesInTheThreeLanguages) {
  modeltest::EnsureGuiApplication();
  const std::pair<const char*, const char*> languages[] = {
      {"en_US", "Unit Address Error\r\nPage Number: 2\r\nUnit Number: 3\r\n"},
      {"zh_CN", "单元地址错误\r\n页面编号：2\r\n单元编号：3\r\n"},
      {"pt_BR", "Erro de Endereço da Unidade\r\nNúmero da Página: 2\r\nNúmero da Unidade: 3\r\n"},
  };
  for (const auto& [locale, text] : languages) {
    const modeltest::TextsScope texts(locale);
    const std::unique_ptr<VarLibrary> library = modeltest::FixtureLibrary();
    FakeRasterizer rasterizer;
    LcdImageBuilder builder(library.get(), rasterizer);
    try {
      builder.Build(Project({{}, {Text(QStringLiteral("a")), Text(QStringLiteral("b")), Bar(QStringLiteral("nowhere"))}}));
      ADD_FAILURE() << "built";
    } catch (const ExceptionError& e) {
      EXPECT_EQ(e.Text(), QString::fromUtf8(text)) << locale;
    }
    for (const char* key : {"BinaryBlockLengthError", "BinaryFontLengthError", "BinaryBitmapLengthError", "BinaryGlyphSizeError",
                            "xWrittingPasswordPage", "xBitmapName", "StreamSectionMissingError", "xSectionName", "StreamFileVersionError",
                            "xFileVersion", "StreamValueRangeError", "xDisplaySize", "xViewScale", "xGridSize", "xBitmapSize%1%2",
                            "xRecordName", "xRecordByte", "xNotAFileFifo", "xNotAFileDevice", "xNotAFileSocket",
                            "xNotAFileFolder", "xNotAFile", "xFolderNotWritable", "xSaveOutOfMemory", "StreamRecordTooLongError",
                            "xInRecord", "xRecordLength%1%2", "xValueLength%1%2", "xExpectedValue%1%2", "xValueNumber", "xValueFlag",
                            "xValueText", "xValueByte", "xExpectedRecordName", "xExpectedLengthField", "xExpectedVersion", "xExpected",
                            "xRangeOf%1%2", "xAtLeast%1", "xPixelBytes%1", "xOpenOutOfMemory", "xProjectTooLarge%1%2",
                            "xBitmapsTooLarge%1"}) {
      EXPECT_NE(TranslateKey(key), QString::fromLatin1(key)) << locale << " " << key;
    }
  }
}
