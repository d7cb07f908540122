/*
 * Reads and writes the environment record as one root element whose attributes map onto
 * PanelEnvironment fields through kFields, the one table that Load and Save both walk, so they
 * agree on names and order. Load applies only the attributes present and uses RootOpen to accept
 * one open and close of the root. The file also picks the per-language file suffix and lists
 * serial ports from a sysfs-style directory.
 */
#include "lib/PanelEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>

#include "lib/ExceptionError.h"
#include "lib/PanelUtil.h"
#include "lib/XmlRead.h"
#include "platform/os/SaveFile.h"

namespace Tovra { inline namespace VarnPanel {

namespace {

const QLatin1String kRoot("TovraEnvir");

enum class FieldKind { Int, Text, Color };

// kind selects which of the three member pointers is set; the other two stay null.
struct Field {
  const char* name;
  FieldKind kind;
  int32_t PanelEnvironment::*intField;
  QString PanelEnvironment::*textField;
  uint32_t PanelEnvironment::*colorField;
};

constexpr Field IntField(const char* n, int32_t PanelEnvironment::*f) { return {n, FieldKind::Int, f, nullptr, nullptr}; }
constexpr Field TextField(const char* n, QString PanelEnvironment::*f) { return {n, FieldKind::Text, nullptr, f, nullptr}; }
constexpr Field ColorField(const char* n, uint32_t PanelEnvironment::*f) { return {n, FieldKind::Color, nullptr, nullptr, f}; }

// The 18 attributes of the file, in the writer's order.
const Field kFields[] = {
    IntField("Lang", &PanelEnvironment::Lang),
    TextField("PlcName", &PanelEnvironment::PlcName),
    IntField("LinkType", &PanelEnvironment::LinkType),
    IntField("LinkStation", &PanelEnvironment::LinkStation),
    TextField("LinkName", &PanelEnvironment::LinkName),
    TextField("LinkParameter", &PanelEnvironment::LinkParameter),
    TextField("LinkParameterAdvanced", &PanelEnvironment::LinkParameterAdvanced),
    IntField("LinkTimeWaitSend", &PanelEnvironment::LinkTimeWaitSend),
    IntField("LinkTimeWaitReceive", &PanelEnvironment::LinkTimeWaitReceive),
    TextField("FontFamily", &PanelEnvironment::FontFamily),
    IntField("FontSize", &PanelEnvironment::FontSize),
    IntField("FontWeight", &PanelEnvironment::FontWeight),
    IntField("FontItalic", &PanelEnvironment::FontItalic),
    ColorField("ColorGraphic", &PanelEnvironment::ColorGraphic),
    ColorField("ColorGraphicUnShow", &PanelEnvironment::ColorGraphicUnShow),
    ColorField("ColorGraphicShape", &PanelEnvironment::ColorGraphicShape),
    ColorField("ColorSelected", &PanelEnvironment::ColorSelected),
    ColorField("ColorBackground", &PanelEnvironment::ColorBackground),
};

}  // namespace

// Constructed on the first call and shared by every later caller.
PanelEnvironment& GlobalEnvironment() {
  static PanelEnvironment environment;
  return environment;
}

void PanelEnvironment::Load(const QString& path) {
  // Reset so that a load which failed inside the root cannot leave the reader believing the root
  // is still open.
  RootOpen = 0;
  ReadXmlFile(
      path,
      [&](QXmlStreamReader& reader) {
        // Any start element while the root is open fails, so the file holds one element with no
        // children.
        if (RootOpen == 1) ThrowXmlError(path, "XmlStatusError", reader);
        if (reader.name() != kRoot) ThrowXmlError(path, "XmlNameError", reader);
        RootOpen = 1;
        const XmlAttributes attributes(path, reader);
        for (const Field& f : kFields) {
          // An absent attribute leaves the field's current value, whether default or previously
          // loaded.
          if (!attributes.Has(f.name)) continue;
          switch (f.kind) {
            case FieldKind::Int: this->*f.intField = attributes.Int(f.name); break;
            case FieldKind::Color: this->*f.colorField = attributes.Number(f.name); break;
            case FieldKind::Text: this->*f.textField = attributes.Text(f.name); break;
          }
        }
      },
      [&](QXmlStreamReader& reader) {
        if (RootOpen != 1) ThrowXmlError(path, "XmlStatusError", reader);
        if (reader.name() != kRoot) ThrowXmlError(path, "XmlNameError", reader);
        RootOpen = 0;
      });
}

void PanelEnvironment::Save(const QString& path) const {
  // Written whole into memory, then through a temporary file renamed over the old one: a write
  // that fails only when the last bytes reach the disk still leaves the old file as it was.
  QByteArray bytes;
  QXmlStreamWriter writer(&bytes);
  writer.setAutoFormatting(false);
  writer.writeStartDocument();
  // Attributes written after writeEmptyElement belong to that element, giving a single
  // self-closing root.
  writer.writeEmptyElement(kRoot);
  for (const Field& f : kFields) {
    const QString name = QLatin1String(f.name);
    switch (f.kind) {
      case FieldKind::Int: writer.writeAttribute(name, QString::number(this->*f.intField)); break;
      case FieldKind::Text: writer.writeAttribute(name, this->*f.textField); break;
      case FieldKind::Color:
        // Colours are written as "16#" followed by eight upper-case hex digits, so 0xFF0000DC
        // gives "16#FF0000DC".
        writer.writeAttribute(name, QLatin1String("16#") + QStringLiteral("%1").arg(this->*f.colorField, 8, 16, QChar(u'0')).toUpper());
        break;
    }
  }
  writer.writeEndDocument();
  // Serialisation errors are caught before anything touches the disk.
  if (writer.hasError()) ThrowFileError(path, "XmlSaveFileError");
  plat::SaveFailure failure;
  if (!plat::SaveFileReplacing(QFile::encodeName(path).toStdString(),
                               std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), &failure)) {
    ThrowFileError(path, "XmlSaveFileError", SystemErrorText(failure.code));
  }
}

QString ChooseLangSuffix(int32_t lang, const QString& kvelFolder, const QString& systemLocaleName) {
  switch (lang) {
    case 1: return QStringLiteral("en_US");
    case 2: return QStringLiteral("zh_CN");
    case 3: return QStringLiteral("pt_BR");
    default: break;
  }
  // With a number outside 1 to 3 and the locale "de_DE", the suffix is "de_DE" only if some
  // subfolder holds "PlcType_de_DE.xml"; the first folder found ends the search.
  const QString description = QStringLiteral("/PlcType_") + systemLocaleName + QStringLiteral(".xml");
  for (const QString& folder : ListSubFolders(kvelFolder)) {
    if (QFileInfo::exists(kvelFolder + u'/' + folder + description)) return systemLocaleName;
  }
  return QStringLiteral("en_US");
}

void ListSerialPorts(QList<PanelSerialPort>& ports, const QString& sysClassTty) {
  ports.clear();
  QDir dir(sysClassTty);
  // A missing directory yields an empty list, since the list was cleared first.
  if (!dir.exists()) return;
  // Entries of the class are symbolic links; only those with a device behind them are ports.
  dir.setFilter(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot | QDir::System);
  dir.setSorting(QDir::Name);
  for (const QString& name : dir.entryList()) {
    if (!QFileInfo::exists(sysClassTty + u'/' + name + QStringLiteral("/device"))) continue;
    ports.append({QStringLiteral("/dev/") + name, name});
  }
}

} }  // namespace Tovra::VarnPanel
