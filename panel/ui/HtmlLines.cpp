/*
 * Keeps a capped list of rich-text lines and renders them as one paragraph with a line break after
 * each line.
 */
#include "ui/HtmlLines.h"

#include <QScrollBar>
#include <QTextEdit>

namespace Tovra { inline namespace VarnPanel {

void HtmlLines::append(const QString& line) {
  lines.append(line);
  while (lines.size() > kMaxLines) lines.removeFirst();
}

void HtmlLines::replaceLast(const QString& line) {
  // On an empty list nothing is removed and the line is simply appended.
  if (!lines.isEmpty()) lines.removeLast();
  lines.append(line);
}

QString HtmlLines::html() const {
  QString text = QStringLiteral("<p>");
  for (const QString& line : lines) text += line + QStringLiteral("<br/>");
  return text + QStringLiteral("</p>");
}

void HtmlLines::showIn(QTextEdit* edit) const {
  edit->setHtml(html());
  QScrollBar* bar = edit->verticalScrollBar();
  // Scrolled after setHtml, which replaces the content, so the newest line is in view.
  bar->setValue(bar->maximum());
}

} }  // namespace Tovra::VarnPanel
