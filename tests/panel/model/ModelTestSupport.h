// Helpers of the panel model tests.
#pragma once

#include <gtest/gtest.h>

#include "lib/PanelEnvironment.h"
#include "panel/lib/PanelTestSupport.h"

namespace modeltest {

// Sets the environment's font, which every new font copies, for one test.
class EnvironmentFontScope {
 public:
  EnvironmentFontScope(const QString& family, int size, int weight, bool italic) : saved_(Tovra::GlobalEnvironment()) {
    Tovra::PanelEnvironment& environment = Tovra::GlobalEnvironment();
    environment.FontFamily = family;
    environment.FontSize = size;
    environment.FontWeight = weight;
    environment.FontItalic = italic ? 1 : 0;
  }
  ~EnvironmentFontScope() { Tovra::GlobalEnvironment() = saved_; }

 private:
  Tovra::PanelEnvironment saved_;
};

}  // namespace modeltest

#include "model/DataDisplay.h"

namespace modeltest {

// A project holding every element kind, each field away from its default, two pages (the
// first with a variable, a date and another variable in that order), bitmaps with and without
// pixels, and its own default font, title and password.
inline Tovra::DataDisplay AllKindsProject() {
  using namespace Tovra;
  DataDisplay display;
  display.Width = 240;
  display.Height = 128;
  display.Scale = 2;
  display.Grid = true;
  display.GridWidth = 5;
  display.GridHeight = 7;
  display.UnitSelection = MakeSelection(1, 3);
  display.Font = EditFont(QStringLiteral("WenQuanYi Micro Hei"), 12, 75, true);
  display.PassTitle = QStringLiteral("密码 Senha");
  display.Password = QStringLiteral("4711");
  display.Bitmaps = {LibraryBitmap{QStringLiteral("arrow"), 3, 9, QByteArray::fromHex("010203040506")},
                     LibraryBitmap{QStringLiteral("empty"), 0, 0, QByteArray()}};

  const EditFont small(QStringLiteral("DejaVu Sans"), 8, 50, false);
  const EditAnimation animation{QStringLiteral("VW0"), QStringLiteral("VW2"), QStringLiteral("I0.1"), QStringLiteral("V0.2")};
  auto head = [](EditBase& base, int32_t x) {
    base.X = x;
    base.Y = x + 1;
    base.Show = 0;
    base.Invert = 1;
  };

  EditVariable variable;
  head(variable, 1);
  variable.Font = small;
  variable.EditEnable = 2;
  variable.EditAuto = false;
  variable.EditDepth = 4;
  variable.ConstType = 6;
  variable.CharWidth = 9;
  variable.Digit = 2;
  variable.ValueMin = -2147483647;
  variable.ValueMax = 2147483647;
  variable.Address = QStringLiteral("VD100");
  EditDate date;
  head(date, 2);
  date.EditEnable = 0;
  EditVariable second = variable;
  second.X = 3;
  second.Address = QStringLiteral("VD104");

  DataPage first;
  first.GroupMask = 0x85;
  first.Units = {variable, date, second};

  EditTextList textList;
  head(textList, 10);
  textList.EditEnable = 0;
  textList.EditLoop = false;
  textList.Address = QStringLiteral("VW10");
  textList.Texts = {QStringLiteral("Off"), QString(), QStringLiteral("Ligado ✓")};
  EditBitmapList bitmapList;
  head(bitmapList, 11);
  bitmapList.EditEnable = 2;
  bitmapList.EditLoop = false;
  bitmapList.Address = QStringLiteral("I0.0");
  bitmapList.Names = {QStringLiteral("arrow"), QStringLiteral("empty")};
  EditStaticText staticText;
  head(staticText, 12);
  staticText.Text = QStringLiteral("Temp °C");
  EditAnimationText animationText;
  head(animationText, 13);
  animationText.Font = small;
  animationText.Text = QStringLiteral("温度");
  animationText.Animation = animation;
  EditStaticBitmap staticBitmap;
  head(staticBitmap, 14);
  staticBitmap.Name = QStringLiteral("arrow");
  EditAnimationBitmap animationBitmap;
  head(animationBitmap, 15);
  animationBitmap.Name = QStringLiteral("empty");
  animationBitmap.Animation = animation;
  EditStaticProgressBar staticBar;
  head(staticBar, 16);
  staticBar.Width = 100;
  staticBar.Height = 6;
  staticBar.ValueMin = -50;
  staticBar.ValueMax = 50;
  staticBar.Address = QStringLiteral("VW20");
  EditAnimationProgressBar animationBar;
  head(animationBar, 17);
  animationBar.Width = 40;
  animationBar.Height = 12;
  animationBar.ValueMin = 1;
  animationBar.ValueMax = 9;
  animationBar.Address = QStringLiteral("VW22");
  animationBar.Animation = animation;
  EditTime time;
  head(time, 18);
  time.Font = small;
  time.EditEnable = 2;

  DataPage secondPage;
  secondPage.GroupMask = 2;
  secondPage.Units = {textList, bitmapList, staticText, animationText, staticBitmap, animationBitmap, staticBar, animationBar, time};
  display.Pages = {first, secondPage};
  return display;
}

}  // namespace modeltest
