// VarnSoft's texts in its three languages: string tables, menus, dialog captions and control
// texts, read from the resource files built into the program. Numbers are absolute, as the
// windows look them up: a language's resource base (100, 200, 300) plus a resource number, or
// its command base (1000, 2000, 3000) plus a command or control number. Texts that no number
// names (questions and labels of our own) are found by key.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QIODevice;

namespace Tovra { inline namespace VarnSoft {

struct MenuEntry {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int command = 0;  // absolute command id of a Command entry
  QString text;     // menu text with its "&" mnemonic; a tab separates the shortcut text
  std::vector<MenuEntry> children;  // the entries of a Popup
};

struct DialogTexts {
  QString caption;
  std::map<int, QString> controls;  // by absolute control id
};

class ResourceTables {
 public:
  // The tables built into the program, read once on first use.
  static const ResourceTables& BuiltIn();

  // Adds the tables of one resource file; false with the reason (file position included) when
  // it is not a well-formed resource file or repeats a number or key it already holds.
  bool Load(QIODevice& file, QString* error);

  // Empty text when the table holds no such entry.
  QString String(int id) const;
  // The entries of a menu's top level (its popups), or nullptr.
  const std::vector<MenuEntry>* Menu(int id) const;
  const DialogTexts* Dialog(int id) const;
  QString DialogText(int dialogId, int controlId) const;
  QString Text(int language, const QString& key) const;

  // What went wrong while the built-in tables were read (empty when nothing did).
  const QStringList& LoadErrors() const { return loadErrors_; }

  // Everything a table holds, for checks that compare the languages.
  const std::map<int, QString>& Strings() const { return strings_; }
  const std::map<int, std::vector<MenuEntry>>& Menus() const { return menus_; }
  const std::map<int, DialogTexts>& Dialogs() const { return dialogs_; }
  const std::map<std::pair<int, QString>, QString>& Texts() const { return texts_; }

 private:
  std::map<int, QString> strings_;
  std::map<int, std::vector<MenuEntry>> menus_;
  std::map<int, DialogTexts> dialogs_;
  std::map<std::pair<int, QString>, QString> texts_;
  QStringList loadErrors_;
};

// Lookups in the built-in tables in the current user-interface language.
QString ResourceString(int resourceNumber);   // resource base + number
QString CommandString(int commandNumber);     // command base + number
QString UiText(const char* key);
QString DialogText(int resourceNumber, int controlId);       // control id as it stands (1, 2, 6, 7)
QString DialogCommandText(int resourceNumber, int controlNumber);  // command base + number
QString DialogCaption(int resourceNumber);

// A command's string splits at its line break into the status-bar prompt and the tooltip; an
// entry without a second line uses the prompt for both.
struct CommandPrompt {
  QString status;
  QString tooltip;
};
CommandPrompt SplitCommandString(const QString& entry);

} }  // namespace Tovra::VarnSoft
