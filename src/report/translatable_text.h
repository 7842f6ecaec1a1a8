#pragma once
// Marks an engine text for the translation tools. The engine keeps the text
// as written (Japanese, the program's own language) and knows nothing of
// translations; lupdate reads KOTORIBA_TEXT(context, text) as
// QT_TRANSLATE_NOOP, so the English of translations/ holds it, and the
// program's edge shows it translated (language/report_text.h for the code
// table).
#define KOTORIBA_TEXT(context, text) text
