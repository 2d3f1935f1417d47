// Reads one character per line (UTF-8) on standard input and writes its reading, as ICU's
// Han-Latin transliterator gives it with the tone marks removed, one line each.
// A character the transliterator does not know is written back unchanged.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <iostream>
#include <memory>
#include <string>

int main() {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> toLatin(
        icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !toLatin) {
        std::cerr << "Han-Latin transliterator unavailable: " << u_errorName(status) << '\n';
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        icu::UnicodeString text = icu::UnicodeString::fromUTF8(line);
        toLatin->transliterate(text);
        std::string out;
        text.toUTF8String(out);
        std::cout << out << '\n';
    }
    return 0;
}
