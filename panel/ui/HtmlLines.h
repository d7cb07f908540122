// The lines of the message output and of the wait box's record: at most 512, the newest last,
// shown as rich text in a read-only text edit scrolled to its end. Lines go in as rich text:
// whoever makes a line escapes the texts it carries.
#pragma once

#include <QString>
#include <QStringList>

class QTextEdit;

namespace Tovra { inline namespace VarnPanel {

class HtmlLines {
 public:
  static constexpr int kMaxLines = 512;

  void clear() { lines.clear(); }
  // Appends the line, dropping the oldest lines beyond the limit.
  void append(const QString& line);
  // Replaces the last line (appends on an empty list).
  void replaceLast(const QString& line);
  const QStringList& all() const { return lines; }
  // "<p>", each line followed by "<br/>", "</p>".
  QString html() const;
  void showIn(QTextEdit* edit) const;

 private:
  QStringList lines;
};

} }  // namespace Tovra::VarnPanel
