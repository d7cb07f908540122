// The resource tables: the built-in files read whole and match across the three languages, and a
// file that is not well-formed is refused without changing what the tables hold.
#include <gtest/gtest.h>

#include <QBuffer>
#include <algorithm>
#include <functional>
#include <set>

#include "env/Language.h"
#include "views/ResourceTables.h"

using namespace Tovra;

namespace {

// The menu as a list of "path:command" items (separators as "-"), with the commands made relative
// to the language's command base, so menus of different languages compare.
void Flatten(const std::vector<MenuEntry>& entries, int commandBase, const QString& path, QStringList& out) {
  int popup = 0;
  for (const MenuEntry& e : entries) {
    switch (e.kind) {
      case MenuEntry::Kind::Command: out << path + QString::number(e.command - commandBase); break;
      case MenuEntry::Kind::Separator: out << path + "-"; break;
      case MenuEntry::Kind::Popup: Flatten(e.children, commandBase, path + QString::number(popup++) + "/", out); break;
    }
  }
}

bool LoadText(ResourceTables& tables, const char* xml, QString* error) {
  QByteArray bytes(xml);
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  return tables.Load(buffer, error);
}

}  // namespace

TEST(ResourceTables, BuiltInTablesAreCompleteInEveryLanguage) {
  const ResourceTables& tables = ResourceTables::BuiltIn();
  EXPECT_TRUE(tables.LoadErrors().isEmpty()) << tables.LoadErrors().join("\n").toStdString();

  // The same numbers in each language's ranges, no command text left empty.
  auto numbersOf = [&](int language) {
    std::set<int> numbers;
    const int resourceBase = language * 100;
    const int commandBase = language * 1000;
    for (const auto& [id, text] : tables.Strings()) {
      if (id >= resourceBase + 100 && id < resourceBase + 200) numbers.insert(id - resourceBase);
      if (id >= commandBase + 20000 && id < commandBase + 21000) {
        numbers.insert(id - commandBase);
        EXPECT_FALSE(text.isEmpty()) << id;
      }
    }
    return numbers;
  };
  EXPECT_EQ(numbersOf(2), numbersOf(1));
  EXPECT_EQ(numbersOf(3), numbersOf(1));

  QStringList englishMenu;
  ASSERT_NE(tables.Menu(201), nullptr);
  Flatten(*tables.Menu(201), 1000, "", englishMenu);
  for (int language : {2, 3}) {
    const std::vector<MenuEntry>* menu = tables.Menu(language * 100 + 101);
    ASSERT_NE(menu, nullptr) << language;
    QStringList flat;
    Flatten(*menu, language * 1000, "", flat);
    EXPECT_EQ(flat, englishMenu) << language;
  }
  // Every language's menu (equal to the English one) lists every language, so a user can always
  // switch to any of them.
  for (int command : {20222, 20223, 20224}) EXPECT_EQ(englishMenu.filter(QString::number(command)).size(), 1) << command;

  std::set<QString> englishKeys;
  for (const auto& [key, text] : tables.Texts())
    if (key.first == 1) englishKeys.insert(key.second);
  for (int language : {2, 3}) {
    std::set<QString> keys;
    for (const auto& [key, text] : tables.Texts())
      if (key.first == language) keys.insert(key.second);
    EXPECT_EQ(keys, englishKeys) << language;
  }
  // Every dialog has its texts in every language (the resource base is 100 per language; the
  // PLC information dialog's number lies 9200 above it).
  std::vector<int> dialogs;
  for (const auto& [id, texts] : tables.Dialogs())
    if ((id >= 200 && id < 300) || id == 9300) dialogs.push_back(id - 100);
  for (int dialog : {131, 132, 133, 134, 138, 135, 136, 137, 141, 142, 143, 144, 145, 151, 152, 153, 9200})
    EXPECT_NE(std::find(dialogs.begin(), dialogs.end(), dialog), dialogs.end()) << dialog;
  for (int dialog : dialogs) {
    const DialogTexts* english = tables.Dialog(100 + dialog);
    ASSERT_NE(english, nullptr) << dialog;
    for (int language : {2, 3}) {
      const DialogTexts* other = tables.Dialog(language * 100 + dialog);
      ASSERT_NE(other, nullptr) << dialog;
      std::set<int> a, b;
      for (const auto& [id, text] : english->controls) a.insert(id >= 30000 ? id - 1000 : id);
      for (const auto& [id, text] : other->controls) b.insert(id >= 30000 ? id - language * 1000 : id);
      EXPECT_EQ(a, b) << dialog << " " << language;
    }
  }
}

TEST(ResourceTables, LookupsFollowTheLanguage) {
  struct Case {
    int language;
    QString title, save, yes;
  };
  const Case cases[] = {{1, "Varn Soft", "Save - [Ctrl+S]\nSave", "Yes"},
                        {2, "Varn Soft", "保存 - [Ctrl+S]\n保存", "是"},
                        {3, "Varn Soft", "Salvar - [Ctrl+S]\nSalvar", "Sim"}};
  for (const Case& c : cases) {
    SetUiLanguage(c.language);
    EXPECT_EQ(ResourceString(101), c.title);
    EXPECT_EQ(CommandString(20104), c.save);
    EXPECT_EQ(DialogText(133, 6), c.yes);
  }
  SetUiLanguage(LangEnglish);
  EXPECT_EQ(UiText("LanguageExit"), QString("Rungmo will now exit in order to change options"));
  EXPECT_EQ(ResourceString(999), QString());
}

TEST(ResourceTables, CommandStringSplitsIntoPromptAndTooltip) {
  const std::pair<QString, CommandPrompt> cases[] = {
      {"New - [Ctrl+N]\nNew", {"New - [Ctrl+N]", "New"}},
      {"New - [Ctrl+N]\nNew\n", {"New - [Ctrl+N]", "New"}},
      {"Delete Row", {"Delete Row", "Delete Row"}},
      {"", {"", ""}},
  };
  for (const auto& [entry, expected] : cases) {
    const CommandPrompt got = SplitCommandString(entry);
    EXPECT_EQ(got.status, expected.status) << entry.toStdString();
    EXPECT_EQ(got.tooltip, expected.tooltip) << entry.toStdString();
  }
}

TEST(ResourceTables, ABrokenFileIsRefusedWhole) {
  const char* good = R"(<VarnSoftResources Language="2"><String Res="101">标题</String></VarnSoftResources>)";
  struct Case {
    const char* name;
    const char* xml;
  };
  const Case cases[] = {
      {"not a resource file", "<Other/>"},
      {"unknown language", R"(<VarnSoftResources Language="4"><String Res="5">x</String></VarnSoftResources>)"},
      {"number taken", R"(<VarnSoftResources Language="2"><String Res="7">x</String><String Res="101">y</String></VarnSoftResources>)"},
      {"unknown element", R"(<VarnSoftResources Language="2"><String Res="7">x</String><Picture/></VarnSoftResources>)"},
      {"no number", R"(<VarnSoftResources Language="2"><String Res="7">x</String><String>y</String></VarnSoftResources>)"},
      {"not well-formed", R"(<VarnSoftResources Language="2"><String Res="7">x</String>)"},
  };
  for (const Case& c : cases) {
    ResourceTables tables;
    QString error;
    ASSERT_TRUE(LoadText(tables, good, &error)) << error.toStdString();
    EXPECT_FALSE(LoadText(tables, c.xml, &error)) << c.name;
    EXPECT_FALSE(error.isEmpty()) << c.name;
    EXPECT_EQ(tables.Strings().size(), 1u) << c.name;
    EXPECT_EQ(tables.String(301), QString("标题")) << c.name;
  }
}
