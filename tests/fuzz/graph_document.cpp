// The patch document as the editor opens it: any bytes either fail with a
// DecodingError or give a document whose written form reads back to the
// same bytes.
#include "Ostrel/model/CodingError.hpp"
#include "Ostrel/model/GraphDocument.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ostrel::GraphDocument document;
    try {
        document = ostrel::GraphDocument::fromJSON(fuzz::text(data, size));
    } catch (const ostrel::DecodingError&) {
        return 0;
    }
    std::string first;
    try {
        first = document.jsonData();
    } catch (const ostrel::EncodingError&) {
        return 0;  // a value with no JSON form, such as a number out of range
    }
    std::string second;
    try {
        second = ostrel::GraphDocument::fromJSON(first).jsonData();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        fuzz::fail("a written document reads back");
    }
    fuzz::check(first == second, "write, read, write gives the same bytes");
    return 0;
}
