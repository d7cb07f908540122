#include "platform/widgets/ToolkitTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace plat {

bool InstallToolkitTranslation(QTranslator& translator, const QLocale& locale) {
  // The system package installs them as qtbase_<language>.qm beside the toolkit.
  if (!translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  return QCoreApplication::installTranslator(&translator);
}

}  // namespace plat
