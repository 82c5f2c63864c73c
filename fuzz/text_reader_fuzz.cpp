// The framework's text reader: key/value pairs, words, quoted and bracketed strings and
// comments, in an order the first byte chooses, until the text is used up.
#include <string>

#include "foundation/text/text_reader.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input = fuzz::Text(data, size);
    const uint8_t plan = fuzz::TakeByte(input);
    const std::string text(input);
    VexloEngine::IO::TextReader reader(text);
    std::string a, b;
    // Every read either takes at least one character or fails; a bounded number of rounds
    // still ends a reader that stops moving.
    for (size_t round = 0; round <= text.size() + 1; ++round) {
        char c = 0;
        if (!reader.HasCurrentChar(c)) break;
        switch ((plan + round) % 8) {
            case 0: reader.ReadSimpleKeyValuePair('=', a, b); break;
            case 1: reader.ReadSimpleKeyValuePair(':', a, b); break;
            case 2: reader.ReadQuotedString(a); break;
            case 3: reader.ReadBracketedString(a); break;
            case 4: reader.ReadUnquotedWord(a); break;
            case 5: reader.ReadIdentifier(a); break;
            case 6: reader.ReadSimpleValue(false, a); break;
            default:
                reader.ReadLineComment(a);
                reader.ReadBlockComment(a);
                reader.ReadWhitespace(true);
                break;
        }
        if (reader.HasCurrentChar(c) && (round % 8) == 7) reader.ConsumeCurrentChar();
    }
    (void)reader.ToString();
    return 0;
}
