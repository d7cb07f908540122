// Compile and Download of the main window: the project's panel image built and checked against
// the room the PLC type has for it, then put on the clipboard as text (Compile) or handed to the
// download worker (Download). Memory that runs out on the way is said in a box; the project stays
// as it was.
#pragma once

class QString;

namespace Tovra { inline namespace VarnPanel {

class DataDisplay;
class LcdImageBuilder;
class MainWidget;
class PanelPrompts;
class WorkerPrompts;

class CompileDownload {
 public:
  CompileDownload(MainWidget& window, DataDisplay& display, PanelPrompts& prompts, WorkerPrompts& output)
      : window(window), display(display), prompts(prompts), output(output) {}

  void compile();
  void download();

 private:
  // Builds the project's image and checks that the PLC type has room for it. Either fault is
  // shown (also in the message output when asked to) and the result is false; after a build
  // error the unit that caused it is selected.
  bool buildImage(LcdImageBuilder& builder, bool toOutput);
  // Memory ran out while the image was built or handed on: said in a box (and the output).
  void refuseForMemory(bool toOutput);

  MainWidget& window;
  DataDisplay& display;
  PanelPrompts& prompts;
  WorkerPrompts& output;
};

} }  // namespace Tovra::VarnPanel
