// Helpers of the panel image tests: a rasteriser with fixed metrics, a reader of the block
// tree, the fixture and shipped variable libraries, a GUI application for real fonts, and the
// program's texts in one language.
#pragma once

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTranslator>
#include <memory>
#include <optional>

#include "ModelTestSupport.h"
#include "lib/PlcTypeEntry.h"
#include "lib/VarLibrary.h"
#include "model/GlyphRasterizer.h"
#include "model/LcdImage.h"
#include "support/TestPaths.h"

namespace modeltest {

// Glyphs of fixed metrics: 3 columns (40 from size 50 on), as many rows as the font's point
// size; each pixel byte is the character's low byte, advance 4, bearings -1 and 0, height the
// point size. It records what it was asked to draw.
class FakeRasterizer : public Tovra::GlyphRasterizer {
 public:
  Tovra::GlyphLayout Measure(const Tovra::EditFont& font, const QString&) override {
    measured.push_back(font.FontSize);
    Tovra::GlyphLayout layout;
    layout.Width = font.FontSize < 50 ? 3 : 40;
    layout.Rows = font.FontSize;
    layout.ColumnBytes = (layout.Rows + 7) / 8;
    return layout;
  }
  void Rasterize(const Tovra::EditFont& font, const QString& characters, const Tovra::GlyphLayout& layout,
                 std::vector<Tovra::Glyph>& glyphs) override {
    drawn.push_back(characters);
    for (const QChar ch : characters) {
      glyphs.push_back({4, -1, 0, font.FontSize, QByteArray(layout.PixelBytes(), static_cast<char>(ch.unicode() & 0xFF))});
    }
  }
  std::vector<QString> drawn;
  std::vector<int32_t> measured;  // the size of every font measured
};

inline uint32_t U32At(const QByteArray& image, qsizetype at) {
  uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(image[at + i]);
  return value;
}

inline uint16_t U16At(const QByteArray& image, qsizetype at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(image[at]) | static_cast<uint8_t>(image[at + 1]) << 8);
}

struct Block {
  qsizetype Offset = 0;
  uint16_t Tag = 0;
  uint32_t Total = 0;
  uint16_t Own = 0;
  std::vector<Block> Children;
  qsizetype Content() const { return Offset + Tovra::kBlockHeaderSize; }
};

// Reads the block at the offset and its children, which must fill exactly the rest of its
// total length and stay within the limit; a failure of the test otherwise.
inline std::optional<Block> ReadBlock(const QByteArray& image, qsizetype offset, qsizetype limit) {
  if (limit - offset < Tovra::kBlockHeaderSize) {
    ADD_FAILURE() << "no room for a block header at " << offset;
    return std::nullopt;
  }
  Block block;
  block.Offset = offset;
  block.Total = U32At(image, offset);
  block.Tag = U16At(image, offset + 4);
  block.Own = U16At(image, offset + 6);
  if (block.Total > static_cast<uint64_t>(limit - offset) || block.Total < static_cast<uint32_t>(Tovra::kBlockHeaderSize + block.Own)) {
    ADD_FAILURE() << "block at " << offset << " of total " << block.Total << " and own length " << block.Own << " does not nest";
    return std::nullopt;
  }
  const qsizetype end = offset + block.Total;
  for (qsizetype child = block.Content() + block.Own; child < end;) {
    std::optional<Block> read = ReadBlock(image, child, end);
    if (!read) return std::nullopt;
    child += read->Total;
    block.Children.push_back(std::move(*read));
  }
  return block;
}

// The root block, which must be the whole image.
inline std::optional<Block> ReadImage(const QByteArray& image) {
  std::optional<Block> root = ReadBlock(image, 0, image.size());
  if (root && root->Total != static_cast<uint64_t>(image.size())) {
    ADD_FAILURE() << "the root block is not the whole image";
    return std::nullopt;
  }
  return root;
}

inline std::unique_ptr<Tovra::VarLibrary> FixtureLibrary() {
  auto library = std::make_unique<Tovra::VarLibrary>();
  library->Load(paneltest::FixtureKvel() + QStringLiteral("/FixStd/ManagerVar_en_US.xml"));
  return library;
}

// The shipped PLC type of the panel's default, read as the panel editor reads it.
inline std::unique_ptr<Tovra::PlcTypeEntry> ShippedEntry() {
  Tovra::PanelEnvironment saved = Tovra::GlobalEnvironment();
  Tovra::GlobalEnvironment().Lang = 1;
  Tovra::GlobalEnvironment().LangSuffix = QStringLiteral("en_US");
  auto entry = std::make_unique<Tovra::PlcTypeEntry>();
  entry->Load(QString::fromStdString(varn_test::StageDir() + "/Kvel/ZR50-TLMQV81/PlcType_en_US.xml"));
  Tovra::GlobalEnvironment() = saved;
  return entry;
}

// Fonts and painting need a GUI application; one for the whole test program, offscreen.
inline void EnsureGuiApplication() {
  if (QGuiApplication::instance() != nullptr) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_panel_model";
  static char* argv[] = {name, nullptr};
  static QGuiApplication application(argc, argv);
}

#ifdef PANEL_QM_SUBDIR
// The program's texts of one language ("en_US", "zh_CN", "pt_BR") while the scope lasts, from the
// translations that the model tests compile next to themselves.
class TextsScope {
 public:
  explicit TextsScope(const char* locale) {
    EnsureGuiApplication();
    loaded_ = translator_.load(QString::fromStdString(varn_test::BuildDir() + "/" PANEL_QM_SUBDIR "/TovraLcd.lang.") +
                               QString::fromLatin1(locale));
    EXPECT_TRUE(loaded_) << locale;
    if (loaded_) QCoreApplication::installTranslator(&translator_);
  }
  ~TextsScope() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
  }
  TextsScope(const TextsScope&) = delete;
  TextsScope& operator=(const TextsScope&) = delete;

 private:
  QTranslator translator_;
  bool loaded_ = false;
};
#endif

}  // namespace modeltest
