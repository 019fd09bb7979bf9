/*
 * Maps a place in the designer to a help context number by a linear search of a macro-built table,
 * and maps a context number to a help page name, with "index" for numbers not listed.
 */
#include "clavo/designer/HelpContexts.h"

namespace clavo::designer {

int HelpContextOf(std::string_view where) {
  struct Row {
    std::string_view where;
    int context;
  };
  static constexpr Row rows[] = {
#define CLAVO_HELP_ROW(where, context) {where, context},
      CLAVO_HELP_CONTEXTS(CLAVO_HELP_ROW)
#undef CLAVO_HELP_ROW
  };
  for (const Row& r : rows)
    if (r.where == where) return r.context;
  // An unknown place falls back to the first row's context.
  return rows[0].context;
}

std::string_view HelpPage(int context) {
  switch (context) {
#define CLAVO_HELP_PAGE_CASE(number, page) \
  case number: return page;
    CLAVO_HELP_PAGES(CLAVO_HELP_PAGE_CASE)
#undef CLAVO_HELP_PAGE_CASE
    default: return "index";
  }
}

}  // namespace clavo::designer
