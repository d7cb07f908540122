/*
 * Turns the simulator's command line into a SimConfig and then puts that config into a
 * PlcSimulator. ParseSimOptions first has LoadTypeFolder apply every --type-folder, so the other
 * options change the loaded type wherever they stand on the line. It then walks the arguments
 * once, checking numbers with ParseNumber and lists with Split, and stops at the first bad option
 * with a message in error. When no transport option was seen, the default pipe names are served.
 * ApplySimConfig reads the password file and then sets type and state together in one Update call.
 */
#include "SimOptions.h"

#include <charconv>
#include <fstream>

#include "env/Exceptions.h"
#include "env/Helpers.h"
#include "platform/ipc/PipeSocket.h"
#include "platform/text/Text.h"

namespace plcsim {

namespace {

// Accepts decimal or a 0x/0X-prefixed hexadecimal text and writes value only when the whole text
// parses and lies in [low, high]. For example, "0x7E8" becomes base 16 with digits "7E8", which is
// 2024. A bare "0x" is too short to switch bases and fails as decimal. Empty text, a leading '+',
// or trailing characters such as "12ab" all fail.
template <typename Number>
bool ParseNumber(const std::string& text, Number& value, Number low, Number high) {
  long long number = 0;
  int base = 10;
  std::string digits = text;
  if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    base = 16;
    digits = digits.substr(2);
  }
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, base);
  // The number is parsed as long long first, so "-1" parses and is then refused by a low bound of
  // 0 rather than wrapping in an unsigned Number.
  if (error != std::errc() || end != digits.data() + digits.size() || number < (long long)low || number > (long long)high) return false;
  value = Number(number);
  return true;
}

// Keeps empty pieces, so "a::b" gives three parts and "" gives one empty part. This is why the
// exact part counts below catch a missing or extra field, and why "1,,2" fails as a system-page
// list.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::vector<std::string> DefaultPipeNames() { return {"TovraSim", "TovraSim1", "TovraSim2", "TovraSim3", "TovraSim4"}; }

std::string SimUsage() {
  return "Usage: plcsim [options]\n"
         "The PLC simulator: serves the PLC protocol to VarnSoft and VarnPanel and prints \"ready\"\n"
         "when it listens. It stops on SIGINT or SIGTERM.\n"
         "\n"
         "Transports (without any, the pipes TovraSim and TovraSim1 to TovraSim4 are served):\n"
         "  --pipe NAME             serve the pipe NAME (repeatable); it is the socket <name in lower\n"
         "                          case> in $XDG_RUNTIME_DIR/varn, else /tmp/varn-<uid>\n"
         "  --tcp PORT              serve TCP (6-byte header) on PORT; 0 picks a free port\n"
         "  --tcp-address ADDR      IPv4 address for TCP (default 127.0.0.1)\n"
         "  --udp PORT              serve UDP (11-byte header) on PORT; 0 picks a free port\n"
         "  --udp-address ADDR      IPv4 address for UDP (default 127.0.0.1)\n"
         "  --serial                serve a serial line on a new pseudo-terminal (its port is\n"
         "                          printed on standard error)\n"
         "  --serial-link PATH      the same, with a symbolic link PATH to its port\n"
         "  --serial-baud RATE      pace the serial line at RATE baud (10 bits a character): a\n"
         "                          reply arrives once the request and the reply could have\n"
         "                          travelled at that rate (default: no pacing)\n"
         "  --can PLUGIN:DEVICE     join a CAN bus, e.g. virtualcan:tcp://127.0.0.1:35468/can0\n"
         "  --can-request ID        identifier of the requests (default 0x7E0)\n"
         "  --can-reply ID          identifier of the replies (default 0x7E8)\n"
         "\n"
         "The PLC:\n"
         "  --type-folder DIR       take name, packet size, supported codes, operand layout, memory\n"
         "                          regions, system pages (with the system-block plug-in's samples)\n"
         "                          and panel area size from the PLC-type folder DIR (as the programs\n"
         "                          load it, plug-ins included); the options below change it\n"
         "  --station N             station byte, 0 to 255 (default 0); other stations get no reply\n"
         "  --name TEXT             PLC type name (default ZR50-TLMQV81)\n"
         "  --version TEXT          version text of the information reply (default \"PLCSIM 1.0\")\n"
         "  --long-information      answer the information command with the 80-byte form\n"
         "  --password-file FILE    the PLC password is the first line of FILE (at most 16 bytes in\n"
         "                          code page 936); without it the PLC has no password\n"
         "  --run                   start in RUN (default STOP)\n"
         "  --not-ladder            start outside ladder mode (the attach offers the switch)\n"
         "  --pack-size N           data bytes per packet, 1 to 4096 (default 64)\n"
         "  --support MASK:VALUE    a supported pack code is one with (code AND MASK) = VALUE\n"
         "                          (repeatable; default: every code)\n"
         "  --region SLOT:AREA:BEGIN:END\n"
         "                          a memory region: operand slot, area (0 Di, 1 Do, 2 Ri, 3 Ro,\n"
         "                          4 Const, 5 Local) and byte range (repeatable; replaces the\n"
         "                          default layout)\n"
         "  --fx                    operand words in the FX layout\n"
         "  --big-endian            multi-byte values in memory most significant byte first\n"
         "  --system-pages LIST     the system pages the PLC accepts, comma-separated (default 0-9)\n"
         "  --panel-size N          bytes of the panel image area (default 65536)\n"
         "\n"
         "  --log FILE              write every frame to FILE (\"-\" for standard error), made\n"
         "                          readable by its user alone; passwords in frames are masked\n"
         "  --help                  show this text\n";
}

// The PLC type of a --type-folder comes first, so that the other options change it.
bool LoadTypeFolder(const std::vector<std::string>& args, SimConfig& config, std::string& error) {
  // Each --type-folder replaces config.Type whole, so with several folders the last one wins. A
  // missing folder value is reported here, before the main loop runs.
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] != "--type-folder") continue;
    if (i + 1 >= args.size()) {
      error = "--type-folder needs a value";
      return false;
    }
    Tovra::PlcType type;
    try {
      // Only the loader's ExceptionError becomes a message; the type is converted only after a
      // successful load.
      type.Load(plat::Utf8ToUtf16(args[i + 1]), u"_en_US");
    } catch (const Tovra::ExceptionError& e) {
      error = "cannot load the PLC type of " + args[i + 1] + ": " + plat::Utf16ToUtf8(e.Message());
      return false;
    }
    config.Type = SimPlcTypeFrom(type);
  }
  return true;
}

bool ParseSimOptions(const std::vector<std::string>& args, SimConfig& config, std::string& error) {
  // If the type folder fails to load, parsing stops before any other option is looked at.
  if (!LoadTypeFolder(args, config, error)) return false;
  bool regionsGiven = false;
  bool supportGiven = false;
  bool transportGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // Consumes the next argument by advancing i, so the loop's own ++i lands on the following
    // option. An option that ends the line fails with "needs a value".
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = option + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // Every bad value is reported with the option it belongs to and the text as given.
    auto bad = [&](const std::string& text) {
      error = "bad value for " + option + ": " + text;
      return false;
    };
    std::string text;
    if (option == "--help" || option == "-h") {
      config.Help = true;
    } else if (option == "--run") {
      config.Run = true;
    } else if (option == "--not-ladder") {
      config.LadderMode = false;
    } else if (option == "--fx") {
      config.Type.FxMode = 1;
      // Drops a layout read from a type folder, so WordLayout falls back to the fixed FX layout.
      config.Type.PackVar.reset();
    } else if (option == "--big-endian") {
      config.Type.BigEndian = true;
    } else if (option == "--long-information") {
      config.Type.LongInformation = true;
    } else if (option == "--type-folder") {
      // Skips the folder path, which was loaded and checked before this loop.
      ++i;  // loaded before the other options
    } else if (option == "--pipe") {
      if (!value(text)) return false;
      // A pipe name is taken only when PipeSocketPath can make a socket path of it.
      if (!plat::PipeSocketPath(text)) return bad(text);
      config.Server.Pipes.push_back(text);
      transportGiven = true;
    } else if (option == "--tcp" || option == "--udp") {
      uint16_t port = 0;
      if (!value(text)) return false;
      if (!ParseNumber<uint16_t>(text, port, 0, 65535)) return bad(text);
      (option == "--tcp" ? config.Server.TcpPort : config.Server.UdpPort) = port;
      transportGiven = true;
    } else if (option == "--serial") {
      config.Server.Serial = true;
      transportGiven = true;
    } else if (option == "--serial-baud") {
      if (!value(text)) return false;
      // The lower bound of 1 keeps the serial character time, which divides by the baud rate, away
      // from zero.
      if (!ParseNumber<int>(text, config.Server.SerialBaud, 1, 10'000'000)) return bad(text);
    } else if (option == "--serial-link") {
      if (!value(config.Server.SerialLink)) return false;
      // SerialLink has already been filled by value, so an empty link path is refused here.
      if (config.Server.SerialLink.empty()) return bad(text);
      transportGiven = true;
    } else if (option == "--can") {
      if (!value(text)) return false;
      const size_t colon = text.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return bad(text);
      // The CAN node is created by whichever CAN option comes first. A repeated --can replaces
      // plug-in and device but keeps identifiers already set.
      if (!config.Server.Can) config.Server.Can.emplace();
      config.Server.Can->Plugin = text.substr(0, colon);
      config.Server.Can->Device = text.substr(colon + 1);
      transportGiven = true;
    } else if (option == "--can-request" || option == "--can-reply") {
      uint32_t id = 0;
      if (!value(text)) return false;
      // 0x7FF is the largest 11-bit standard identifier; the CAN service ignores extended frames.
      if (!ParseNumber<uint32_t>(text, id, 0, 0x7FF)) return bad(text);
      if (!config.Server.Can) config.Server.Can.emplace();
      (option == "--can-request" ? config.Server.Can->RequestId : config.Server.Can->ReplyId) = id;
    } else if (option == "--tcp-address") {
      if (!value(config.Server.TcpAddress)) return false;
    } else if (option == "--udp-address") {
      if (!value(config.Server.UdpAddress)) return false;
    } else if (option == "--station") {
      if (!value(text)) return false;
      if (!ParseNumber<int>(text, config.Station, 0, 255)) return bad(text);
    } else if (option == "--name") {
      if (!value(config.Type.Name)) return false;
    } else if (option == "--version") {
      if (!value(config.Type.Version)) return false;
    } else if (option == "--password-file") {
      if (!value(text)) return false;
      config.PasswordFile = text;
    } else if (option == "--log") {
      if (!value(text)) return false;
      config.LogFile = text;
    } else if (option == "--pack-size") {
      if (!value(text)) return false;
      // The packet size is bounded to 1..4096 data bytes per packet.
      if (!ParseNumber<int32_t>(text, config.Type.PackSize, 1, 4096)) return bad(text);
    } else if (option == "--panel-size") {
      if (!value(text)) return false;
      // The upper bound is the same MaxPanelSize that SimPlcTypeFrom applies to a type folder's
      // panel size.
      if (!ParseNumber<size_t>(text, config.Type.PanelSize, 0, size_t(SimPlcType::MaxPanelSize))) return bad(text);
    } else if (option == "--support") {
      if (!value(text)) return false;
      const auto parts = Split(text, ':');
      Tovra::ExchSupportEntry pair;
      if (parts.size() != 2 || !ParseNumber<uint16_t>(parts[0], pair.Mask, 0, 0xFFFF) ||
          !ParseNumber<uint16_t>(parts[1], pair.Value, 0, 0xFFFF))
        return bad(text);
      // The first --support discards the default or loaded entries, and later ones add to the
      // list. For example, "--support 0xFF00:0x1200 --support 0xFF00:0x1300" leaves exactly those
      // two entries.
      if (!supportGiven) config.Type.Support.clear();
      supportGiven = true;
      config.Type.Support.push_back(pair);
    } else if (option == "--region") {
      if (!value(text)) return false;
      const auto parts = Split(text, ':');
      SimRegion region;
      // Slot is limited to 0..31 and area to the six SimArea values. AreaEnd must exceed
      // AreaBegin, so every region holds at least one byte; for example, "3:3:0:4096" is slot 3,
      // area Ro, bytes 0 to 4095.
      if (parts.size() != 4 || !ParseNumber<int>(parts[0], region.Slot, 0, 31) ||
          !ParseNumber<int>(parts[1], region.Area, 0, AreaCount - 1) ||
          !ParseNumber<int>(parts[2], region.AreaBegin, 0, 1 << 20) ||
          !ParseNumber<int>(parts[3], region.AreaEnd, region.AreaBegin + 1, 1 << 20))
        return bad(text);
      // The first --region replaces the whole default or loaded layout, and later ones add to it.
      if (!regionsGiven) config.Type.Regions.clear();
      regionsGiven = true;
      config.Type.Regions.push_back(region);
    } else if (option == "--system-pages") {
      if (!value(text)) return false;
      // Each --system-pages replaces the list, so only the last one counts. A bad page fails the
      // option after the list has already been cleared.
      config.Type.SystemPages.clear();
      for (const std::string& part : Split(text, ',')) {
        int page = 0;
        if (!ParseNumber<int>(part, page, 0, 31)) return bad(text);
        config.Type.SystemPages.push_back(page);
      }
    } else {
      error = "unknown option: " + option;
      return false;
    }
  }
  // A CAN node with no device can only come from --can-request or --can-reply without a --can.
  if (config.Server.Can && config.Server.Can->Device.empty()) {
    error = "--can-request and --can-reply need --can";
    return false;
  }
  // Any of --pipe, --tcp, --udp, --serial, --serial-link or --can suppresses the default pipes.
  // Address and identifier options alone do not.
  if (!transportGiven) config.Server.Pipes = DefaultPipeNames();
  return true;
}

bool ApplySimConfig(const SimConfig& config, PlcSimulator& simulator, std::string& error) {
  std::optional<std::vector<uint8_t>> password;
  if (config.PasswordFile) {
    std::ifstream file(*config.PasswordFile);
    std::string line;
    // A missing, unreadable or empty file fails, and only its first line is used.
    if (!file || !std::getline(file, line)) {
      error = "cannot read the password file " + *config.PasswordFile;
      return false;
    }
    // Strips the carriage return of a CRLF line, so it does not become part of the password.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<uint8_t> field;
    // The line is converted from UTF-8 before MakePasswordField builds the field. Any failure
    // there is reported as the password not fitting 16 bytes of code page 936.
    if (!Tovra::MakePasswordField(field, plat::Utf8ToUtf16(line))) {
      error = "the password does not fit 16 bytes of code page 936";
      return false;
    }
    password = std::move(field);
  }
  // The type is assigned and reset first, then station, status, ladder mode and password are
  // written. Whatever the reset does to those fields, the configured values are what remain after
  // the call.
  simulator.Update([&](SimState& state) {
    state.Type = config.Type;
    ResetForType(state);
    state.Station = uint8_t(config.Station);
    // Status 1 is RUN and 0 is STOP.
    state.Status = config.Run ? 1 : 0;
    state.LadderMode = config.LadderMode;
    // Without a password file the optional stays empty, which clears any password the state held.
    state.Password = password;
  });
  return true;
}

}  // namespace plcsim
