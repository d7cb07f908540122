/*
 * Loads the program's interface texts (strings, menus, dialog texts and keyed texts) from XML
 * files compiled into it and answers lookups in the current interface language. BuiltIn builds one
 * table set on first use by passing each listed file to Load. Load runs a ResourceFileReader over
 * copies of the four maps and keeps the copies only when the whole file reads cleanly; otherwise
 * the error is recorded in loadErrors_. The reader turns each file's relative numbers into
 * absolute ones using its language's bases. The free functions add the current language's base to
 * the caller's number before looking it up.
 */
#include "views/ResourceTables.h"

#include <QFile>
#include <QXmlStreamReader>

#include "env/Environment.h"
#include "env/Language.h"

// The resource files are compiled into the program; naming their initialiser here keeps the
// linker from dropping them from the static library.
static void InitBuiltInResources() { Q_INIT_RESOURCE(varnsoft); }

namespace Tovra { inline namespace VarnSoft {

namespace {

// Files are loaded in this order into shared maps, so a file reusing a number or key already taken
// by an earlier file is rejected whole.
const char* const kBuiltInFiles[] = {
    ":/varnsoft/VarnSoft.en_US.xml",
    ":/varnsoft/VarnSoft.zh_CN.xml",
    ":/varnsoft/VarnSoft.pt_BR.xml",
};

// Reads one resource file. Numbers in it are relative: "Res" to the language's resource base,
// "Cmd" to its command base; "Id" is a control id as it stands.
class ResourceFileReader {
 public:
  ResourceFileReader(QIODevice& file, std::map<int, QString>& strings, std::map<int, std::vector<MenuEntry>>& menus,
                     std::map<int, DialogTexts>& dialogs, std::map<std::pair<int, QString>, QString>& texts)
      : xml_(&file), strings_(strings), menus_(menus), dialogs_(dialogs), texts_(texts) {}

  // The root's Language attribute must name a known language, because its bases are applied to
  // every later number. A stream error is reported only when no earlier failure was recorded.
  bool Read(QString* error) {
    if (!xml_.readNextStartElement() || xml_.name() != u"VarnSoftResources") {
      Fail(QStringLiteral("not a resource file"));
    } else {
      const LanguageInfo* info = FindLanguage(xml_.attributes().value(QLatin1String("Language")).toInt());
      if (!info) {
        Fail(QStringLiteral("unknown language"));
      } else {
        language_ = info->Number;
        resourceBase_ = info->ResourceBase;
        commandBase_ = info->CommandBase;
        while (ok_ && xml_.readNextStartElement()) ReadTopElement();
      }
    }
    if (ok_ && xml_.hasError()) Fail(xml_.errorString());
    if (!ok_ && error) *error = error_;
    return ok_;
  }

 private:
  // Only the first failure is kept, with the position where it was noticed; later calls do
  // nothing, and ok_ going false ends every read loop.
  void Fail(const QString& why) {
    if (!ok_) return;
    ok_ = false;
    error_ = QStringLiteral("line %1, column %2: %3").arg(xml_.lineNumber()).arg(xml_.columnNumber()).arg(why);
  }

  // The absolute number of the element's "Res", "Cmd" or "Id" attribute; 0 when it has none.
  int Number() {
    // Res takes precedence over Cmd, and Cmd over Id. For example, with a resource base of 1000,
    // Res="5" gives 1005. When none of the three is present, ok stays false and the file fails.
    const QXmlStreamAttributes a = xml_.attributes();
    bool ok = false;
    int value = 0;
    if (a.hasAttribute(QLatin1String("Res"))) {
      value = resourceBase_ + a.value(QLatin1String("Res")).toInt(&ok);
    } else if (a.hasAttribute(QLatin1String("Cmd"))) {
      value = commandBase_ + a.value(QLatin1String("Cmd")).toInt(&ok);
    } else if (a.hasAttribute(QLatin1String("Id"))) {
      value = a.value(QLatin1String("Id")).toInt(&ok);
    }
    if (!ok) Fail(QStringLiteral("missing or bad number"));
    return value;
  }

  void ReadTopElement() {
    const QStringView name = xml_.name();
    if (name == u"String") {
      const int id = Number();
      // The number must be taken first, because readElementText moves past the element and its
      // attributes.
      const QString text = xml_.readElementText();
      if (ok_ && !strings_.emplace(id, text).second) Fail(QStringLiteral("string %1 twice").arg(id));
    } else if (name == u"Text") {
      // Texts are keyed by language number and key, not by a base, so every language's file can
      // use the same keys.
      const QString key = xml_.attributes().value(QLatin1String("Key")).toString();
      const QString text = xml_.readElementText();
      if (key.isEmpty()) Fail(QStringLiteral("text without key"));
      if (ok_ && !texts_.emplace(std::make_pair(language_, key), text).second)
        Fail(QStringLiteral("text %1 twice").arg(key));
    } else if (name == u"Menu") {
      const int id = Number();
      std::vector<MenuEntry> entries;
      ReadMenuEntries(entries);
      if (ok_ && !menus_.emplace(id, std::move(entries)).second) Fail(QStringLiteral("menu %1 twice").arg(id));
    } else if (name == u"Dialog") {
      const int id = Number();
      DialogTexts dialog;
      dialog.caption = xml_.attributes().value(QLatin1String("Caption")).toString();
      // Each Control is skipped to its end tag so that the next readNextStartElement finds its
      // sibling; the loop stops at the Dialog's end tag.
      while (ok_ && xml_.readNextStartElement()) {
        if (xml_.name() != u"Control") {
          Fail(QStringLiteral("unexpected element in a dialog"));
          break;
        }
        const int control = Number();
        const QString text = xml_.attributes().value(QLatin1String("Text")).toString();
        xml_.skipCurrentElement();
        if (ok_ && !dialog.controls.emplace(control, text).second)
          Fail(QStringLiteral("control %1 twice in dialog %2").arg(control).arg(id));
      }
      if (ok_ && !dialogs_.emplace(id, std::move(dialog)).second) Fail(QStringLiteral("dialog %1 twice").arg(id));
    } else {
      Fail(QStringLiteral("unexpected element %1").arg(name.toString()));
    }
  }

  // Popups recurse into their own children, so menus nest to any depth. Items and separators are
  // skipped to their end tags. An unexpected element stops this level, and the cleared ok_ stops
  // every outer level.
  void ReadMenuEntries(std::vector<MenuEntry>& entries) {
    while (ok_ && xml_.readNextStartElement()) {
      MenuEntry entry;
      const QStringView name = xml_.name();
      entry.text = xml_.attributes().value(QLatin1String("Text")).toString();
      if (name == u"Item") {
        entry.kind = MenuEntry::Kind::Command;
        entry.command = Number();
        xml_.skipCurrentElement();
      } else if (name == u"Separator") {
        entry.kind = MenuEntry::Kind::Separator;
        xml_.skipCurrentElement();
      } else if (name == u"Popup") {
        entry.kind = MenuEntry::Kind::Popup;
        ReadMenuEntries(entry.children);
      } else {
        Fail(QStringLiteral("unexpected element %1 in a menu").arg(name.toString()));
        return;
      }
      entries.push_back(std::move(entry));
    }
  }

  QXmlStreamReader xml_;
  std::map<int, QString>& strings_;
  std::map<int, std::vector<MenuEntry>>& menus_;
  std::map<int, DialogTexts>& dialogs_;
  std::map<std::pair<int, QString>, QString>& texts_;
  int language_ = 0;
  int resourceBase_ = 0;
  int commandBase_ = 0;
  bool ok_ = true;
  QString error_;
};

// An unknown interface language falls back to the first entry of kLanguages.
const LanguageInfo& CurrentLanguage() {
  const LanguageInfo* info = FindLanguage(GetUiLanguage());
  return info ? *info : kLanguages[0];
}

}  // namespace

const ResourceTables& ResourceTables::BuiltIn() {
  // The table set is built once, on first call, and is never changed afterwards; a file that fails
  // is only recorded and does not stop the remaining files.
  static const ResourceTables tables = [] {
    InitBuiltInResources();
    ResourceTables t;
    for (const char* name : kBuiltInFiles) {
      QFile file(QString::fromLatin1(name));
      QString error;
      if (!file.open(QIODevice::ReadOnly)) {
        t.loadErrors_ << QStringLiteral("%1: cannot be opened").arg(file.fileName());
      } else if (!t.Load(file, &error)) {
        t.loadErrors_ << QStringLiteral("%1: %2").arg(file.fileName(), error);
      }
    }
    return t;
  }();
  return tables;
}

bool ResourceTables::Load(QIODevice& file, QString* error) {
  // A file is taken whole or not at all.
  auto strings = strings_;
  auto menus = menus_;
  auto dialogs = dialogs_;
  auto texts = texts_;
  ResourceFileReader reader(file, strings, menus, dialogs, texts);
  if (!reader.Read(error)) return false;
  strings_ = std::move(strings);
  menus_ = std::move(menus);
  dialogs_ = std::move(dialogs);
  texts_ = std::move(texts);
  return true;
}

QString ResourceTables::String(int id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? QString() : it->second;
}

// The returned pointer points into the map; for BuiltIn, which is never changed after it is built,
// the pointer stays valid.
const std::vector<MenuEntry>* ResourceTables::Menu(int id) const {
  auto it = menus_.find(id);
  return it == menus_.end() ? nullptr : &it->second;
}

const DialogTexts* ResourceTables::Dialog(int id) const {
  auto it = dialogs_.find(id);
  return it == dialogs_.end() ? nullptr : &it->second;
}

QString ResourceTables::DialogText(int dialogId, int controlId) const {
  const DialogTexts* dialog = Dialog(dialogId);
  if (!dialog) return {};
  auto it = dialog->controls.find(controlId);
  return it == dialog->controls.end() ? QString() : it->second;
}

QString ResourceTables::Text(int language, const QString& key) const {
  auto it = texts_.find({language, key});
  return it == texts_.end() ? QString() : it->second;
}

QString ResourceString(int resourceNumber) {
  // With a hypothetical resource base of 1000, ResourceString(12) looks up string 1012.
  return ResourceTables::BuiltIn().String(CurrentLanguage().ResourceBase + resourceNumber);
}

QString CommandString(int commandNumber) {
  return ResourceTables::BuiltIn().String(CurrentLanguage().CommandBase + commandNumber);
}

QString UiText(const char* key) {
  return ResourceTables::BuiltIn().Text(CurrentLanguage().Number, QString::fromLatin1(key));
}

QString DialogText(int resourceNumber, int controlId) {
  return ResourceTables::BuiltIn().DialogText(CurrentLanguage().ResourceBase + resourceNumber, controlId);
}

// The control number is made relative to the command base, whereas DialogText takes the control id
// as it stands.
QString DialogCommandText(int resourceNumber, int controlNumber) {
  const LanguageInfo& language = CurrentLanguage();
  return ResourceTables::BuiltIn().DialogText(language.ResourceBase + resourceNumber,
                                              language.CommandBase + controlNumber);
}

QString DialogCaption(int resourceNumber) {
  const DialogTexts* dialog = ResourceTables::BuiltIn().Dialog(CurrentLanguage().ResourceBase + resourceNumber);
  return dialog ? dialog->caption : QString();
}

// Trailing newlines are dropped, then the text is split at its first newline. For example,
// "Open\nOpens a file\n" gives {"Open", "Opens a file"}, and text without a newline gives the same
// text twice.
CommandPrompt SplitCommandString(const QString& entry) {
  QString text = entry;
  while (text.endsWith(u'\n')) text.chop(1);
  const qsizetype lineBreak = text.indexOf(u'\n');
  if (lineBreak < 0) return {text, text};
  return {text.left(lineBreak), text.mid(lineBreak + 1)};
}

} }  // namespace Tovra::VarnSoft
