// What the sanitizers must not blame on the game, for the whole test program. The system's
// libraries are not built for the race detector: Pango sorts fonts on threads it starts
// through glib and hands the results back through glib's locks, which it cannot see into.
// Fontconfig loses a block while parsing its configuration, and D-Bus one when SDL asks it
// about the session, once per process each.
extern "C" const char* __tsan_default_suppressions() {
  return "race:libglib-2.0.so\nrace:libpangoft2-1.0.so\nrace:libfontconfig.so\n"
         "race:libharfbuzz.so\n";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
