/* A libintl for the game's Windows build of GLib.
 *
 * GLib will not build without a gettext implementation, and the game has no
 * message catalogues to load, so every call here hands back the text it was
 * given: the singular or the plural form chosen by the English rule. Domains
 * are remembered only so that textdomain() can report the current one.
 *
 * Copyright (c) the QUILLOP developers. MIT licence: see COPYING beside this
 * file.
 */
#ifndef QUILLOP_LIBINTL_H
#define QUILLOP_LIBINTL_H

#include <locale.h>

#ifndef LC_MESSAGES
#define LC_MESSAGES 1729
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* As with GNU gettext, the compiler may check a translated format string's
 * arguments against the original. */
#if defined(__GNUC__)
#define QUILLOP_INTL_FORMAT_ARG(n) __attribute__((__format_arg__(n)))
#else
#define QUILLOP_INTL_FORMAT_ARG(n)
#endif

char *gettext(const char *msgid) QUILLOP_INTL_FORMAT_ARG(1);
char *dgettext(const char *domainname, const char *msgid) QUILLOP_INTL_FORMAT_ARG(2);
char *dcgettext(const char *domainname, const char *msgid, int category)
    QUILLOP_INTL_FORMAT_ARG(2);
char *ngettext(const char *msgid, const char *msgid_plural, unsigned long int n)
    QUILLOP_INTL_FORMAT_ARG(1) QUILLOP_INTL_FORMAT_ARG(2);
char *dngettext(const char *domainname, const char *msgid, const char *msgid_plural,
                unsigned long int n) QUILLOP_INTL_FORMAT_ARG(2) QUILLOP_INTL_FORMAT_ARG(3);
char *dcngettext(const char *domainname, const char *msgid, const char *msgid_plural,
                 unsigned long int n, int category) QUILLOP_INTL_FORMAT_ARG(2)
    QUILLOP_INTL_FORMAT_ARG(3);
char *textdomain(const char *domainname);
char *bindtextdomain(const char *domainname, const char *dirname);
char *bind_textdomain_codeset(const char *domainname, const char *codeset);

#ifdef __cplusplus
}
#endif

#endif
