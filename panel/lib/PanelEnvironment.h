// VarnPanel's settings that outlive a project, kept in "KvelEnvir.xml" next to the program,
// and the serial-port list of the link settings.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace Tovra { inline namespace VarnPanel {

class LinkPort;

struct PanelEnvironment {
  int32_t Lang = 1;  // 1 English, 2 Simplified Chinese, 3 Brazilian Portuguese, else the system's
  QString LangSuffix;  // locale name of the per-language files; never stored
  QString PlcName = QStringLiteral("ZR50-TLMQV81");
  int32_t LinkType = 0;
  int32_t LinkStation = 0;
  QString LinkName = QStringLiteral("\\\\.\\PIPE\\TovraSim1");
  QString LinkParameter;
  QString LinkParameterAdvanced = QStringLiteral("80,0,0,0,2000");
  int32_t LinkTimeWaitSend = 10;
  int32_t LinkTimeWaitReceive = 2000;
  QString FontFamily = QStringLiteral("DejaVu Sans");  // installed here with the suite
  int32_t FontSize = 10;
  int32_t FontWeight = 50;
  int32_t FontItalic = 0;
  uint32_t ColorGraphic = 0xFF000000u;
  uint32_t ColorGraphicUnShow = 0x40000000u;
  uint32_t ColorGraphicShape = 0x20000000u;
  uint32_t ColorSelected = 0xFF0000DCu;
  uint32_t ColorBackground = 0xFFBDCDDAu;
  int32_t RootOpen = 0;  // reader state of Load: 1 inside the root element
  // The one port to the PLC. InitLink makes and prepares it once at start-up, CleanupLink
  // releases it at exit; both belong to the link library, which owns the port.
  std::shared_ptr<LinkPort> Port;
  void InitLink();
  void CleanupLink();

  // Reads the file; fields read before a failure keep their new values. Raises ExceptionError.
  void Load(const QString& path);
  // Writes the whole record through a temporary file renamed over the old one; a failed write
  // leaves the old file and raises "XmlSaveFileError".
  void Save(const QString& path) const;
};

// The program's one environment record.
PanelEnvironment& GlobalEnvironment();

// The suffix of the per-language files for a language number: "en_US", "zh_CN", "pt_BR" for
// 1 to 3; otherwise the system locale's name, or "en_US" when no PLC-type folder under
// kvelFolder has a description with that suffix.
QString ChooseLangSuffix(int32_t lang, const QString& kvelFolder, const QString& systemLocaleName);

struct PanelSerialPort {
  QString Path;  // device path, such as /dev/ttyUSB0
  QString Name;  // shown name, such as ttyUSB0
};

// The serial ports that the kernel lists under sysClassTty with a device behind them, in name
// order.
void ListSerialPorts(QList<PanelSerialPort>& ports, const QString& sysClassTty = QStringLiteral("/sys/class/tty"));

} }  // namespace Tovra::VarnPanel
