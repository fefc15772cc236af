/* Identity translations for the game's Windows build of GLib: see libintl.h.
 *
 * Copyright (c) the QUILLOP developers. MIT licence: see COPYING beside this
 * file.
 */
#include "libintl.h"

#include <string.h>

/* Large enough for any domain GLib names; longer names are cut, which only
 * changes what textdomain() reports back. */
static char current_domain[256] = "messages";

char *gettext(const char *msgid) { return (char *)msgid; }

char *dgettext(const char *domainname, const char *msgid) {
  (void)domainname;
  return (char *)msgid;
}

char *dcgettext(const char *domainname, const char *msgid, int category) {
  (void)domainname;
  (void)category;
  return (char *)msgid;
}

char *ngettext(const char *msgid, const char *msgid_plural, unsigned long int n) {
  return (char *)(n == 1 ? msgid : msgid_plural);
}

char *dngettext(const char *domainname, const char *msgid, const char *msgid_plural,
                unsigned long int n) {
  (void)domainname;
  return ngettext(msgid, msgid_plural, n);
}

char *dcngettext(const char *domainname, const char *msgid, const char *msgid_plural,
                 unsigned long int n, int category) {
  (void)domainname;
  (void)category;
  return ngettext(msgid, msgid_plural, n);
}

char *textdomain(const char *domainname) {
  if (domainname != NULL && domainname[0] != '\0') {
    strncpy(current_domain, domainname, sizeof current_domain - 1);
    current_domain[sizeof current_domain - 1] = '\0';
  }
  return current_domain;
}

/* Nothing is ever read from dirname; it is handed back as a real gettext
 * would hand back the directory now bound. */
char *bindtextdomain(const char *domainname, const char *dirname) {
  (void)domainname;
  return (char *)dirname;
}

char *bind_textdomain_codeset(const char *domainname, const char *codeset) {
  (void)domainname;
  return (char *)codeset;
}
