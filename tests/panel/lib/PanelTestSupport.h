// Helpers of the panel library tests: temporary files and the place an XML error names.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <ostream>

#include "lib/ExceptionError.h"
#include "lib/PanelEnvironment.h"
#include "lib/PanelUtil.h"
#include "support/TestPaths.h"

// Readable QString and QByteArray values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace paneltest {

inline QString FixtureKvel() { return QString::fromStdString(varn_test::FixturesDir() + "/Kvel"); }

// A temporary folder that removes itself.
class TempFolder {
 public:
  TempFolder() { EXPECT_TRUE(dir_.isValid()); }
  QString Path() const { return dir_.path(); }
  QString Write(const QString& relative, const QByteArray& content) const {
    const QString path = dir_.path() + u'/' + relative;
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path;
  }

 private:
  QTemporaryDir dir_;
};

// What an ExceptionError says: its key and, from the detail, the file, line and column.
struct ErrorPlace {
  QByteArray key;
  QString file;
  int line = -1;
  int column = -1;
  bool hasErrorString = false;
  QString attribute;  // the attribute whose value was refused, when the error names one
};

inline ErrorPlace PlaceOf(const Tovra::ExceptionError& e) {
  ErrorPlace place;
  place.key = e.Key();
  for (const QString& line : e.Detail().split(QStringLiteral("\r\n"))) {
    auto after = [&](const char* label) -> QString {
      const QString prefix = Tovra::TranslateKey(label);
      return line.startsWith(prefix) ? line.mid(prefix.size()) : QString();
    };
    if (!after("xFileName").isEmpty()) place.file = after("xFileName");
    if (!after("xLineNumber").isEmpty()) place.line = after("xLineNumber").toInt();
    if (!after("xColumnNumber").isEmpty()) place.column = after("xColumnNumber").toInt();
    if (!after("xErrorString").isEmpty()) place.hasErrorString = true;
    if (!after("xAttributeName").isEmpty()) place.attribute = after("xAttributeName");
  }
  return place;
}

// Runs the action and returns the place of the ExceptionError it raises (a failure if none).
inline ErrorPlace ExpectError(const std::function<void()>& action) {
  try {
    action();
  } catch (const Tovra::ExceptionError& e) {
    return PlaceOf(e);
  }
  ADD_FAILURE() << "no ExceptionError raised";
  return {};
}

// Sets the environment's language for one test and puts it back afterwards.
class LanguageScope {
 public:
  explicit LanguageScope(int lang) : saved_(Tovra::GlobalEnvironment().Lang) { Tovra::GlobalEnvironment().Lang = lang; }
  ~LanguageScope() { Tovra::GlobalEnvironment().Lang = saved_; }

 private:
  int saved_;
};

// One row of a grammar-error table: a document, the key it raises and where.
struct GrammarCase {
  const char* name;
  const char* xml;
  const char* key;
  int line;
  int column;
};

inline std::ostream& operator<<(std::ostream& os, const GrammarCase& c) { return os << c.name; }

// Writes the document of every case (as the document function completes it) into a file of
// the temporary folder, loads it, and checks the key, file, line and column of the error.
template <size_t N>
void CheckGrammarErrors(const GrammarCase (&cases)[N], const std::function<QByteArray(const QByteArray&)>& document,
                        const std::function<void(const QString&)>& load) {
  TempFolder temp;
  for (const GrammarCase& c : cases) {
    const QString path = temp.Write(QStringLiteral("case/file.xml"), document(c.xml));
    const ErrorPlace place = ExpectError([&] { load(path); });
    EXPECT_EQ(place.key, QByteArray(c.key)) << c;
    EXPECT_EQ(place.file, path) << c;
    EXPECT_EQ(place.line, c.line) << c;
    EXPECT_EQ(place.column, c.column) << c;
    EXPECT_EQ(place.hasErrorString, QByteArray(c.key) == "XmlParseErrr") << c;
  }
}

}  // namespace paneltest
