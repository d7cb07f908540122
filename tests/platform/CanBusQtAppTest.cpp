// The CAN buses in a program that has its own Qt application object (as VarnSoft has): the
// bus thread is then a QThread of that application.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "../ladder/comm/LinkTestSupport.h"
#include "platform/canbus/CanBus.h"

TEST(CanChannelWithQtApplication, CarriesFramesBetweenNodes) {
  int argc = 1;
  char name[] = "test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  linktest::UsePrivateCanBus();
  std::string error;
  auto a = plat::CanChannel::Open(plat::ResolveCanBus(0), 0, &error);
  ASSERT_TRUE(a) << error;
  auto b = plat::CanChannel::Open(plat::ResolveCanBus(0), 0, &error);
  ASSERT_TRUE(b) << error;
  plat::CanMessage m;
  m.Id = 0x123;
  m.Length = 2;
  m.Data[1] = 7;
  ASSERT_TRUE(a->Write(m));
  plat::CanMessage got;
  ASSERT_TRUE(b->ReadId(0x123, got, 2000));
  EXPECT_EQ(got.Data[1], 7);
  a.reset();
  b.reset();
}
