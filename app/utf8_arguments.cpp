/*
 * Copies main's arguments first, then takes pointers into the finished strings.
 */
#include "app/utf8_arguments.h"

Utf8Arguments::Utf8Arguments(int argc, char** argv) : texts(argv, argv + argc) {
    for (const std::string& text : texts)
        pointers.push_back(text.c_str());
}
