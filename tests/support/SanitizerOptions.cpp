// Settings that the sanitizer runtimes read at start-up, compiled into every test program of a
// sanitizer build tree and into every fuzz program, so that a run behaves the same whether CTest,
// the test script or a developer starts it. Options given in the environment still win.
//
// Every report stops the program with a failing exit code and a stack, so a finding can never
// pass as a green test.

extern "C" {

const char* __asan_default_options() { return "abort_on_error=0:detect_leaks=1:strict_string_checks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Fontconfig, FreeType and Qt's font database keep their font caches until the process ends and
// never free them; a test that lays out text with a real font would otherwise fail on those
// libraries' own allocations.
const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so.1\n"
         "leak:libfreetype.so.6\n"
         "leak:libQt6Gui.so.6\n";
}

const char* __tsan_default_options() { return "halt_on_error=1:second_deadlock_stack=1"; }

// Qt and GLib are not built for ThreadSanitizer: the hand-over of work to a Qt event-loop thread
// (the CAN bus thread runs every device call that way), the wait for it and the events that carry
// it go through their own futexes and event descriptors, which it cannot see, so both sides of
// every hand-over look unordered. Reports with Qt or GLib on either stack are left out; code
// that runs on such a thread is therefore not checked, every other race fails the test.
const char* __tsan_default_suppressions() {
  return "race:libQt6Core.so.6\n"
         "race:libQt6SerialBus.so.6\n"
         "called_from_lib:libQt6Core.so.6\n"
         "called_from_lib:libglib-2.0.so.0\n";
}

}  // extern "C"
