#include "device/commands/Respondence.h"

#include <stdexcept>

// The two status replies: first as the command manager captures them (matched against their
// template), then as raw bytes handed to the parsers without any match.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const auto parse = [](const auto& parser) {
        try
        {
            parser.isSuccess();
            parser.text();
        }
        catch (const std::runtime_error&)
        {
            // A reply too short for its code is refused with a message: that is the expected outcome.
        }
    };

    for (const auto* shape : { &basicStatusTemplate(), &fileStatusTemplate() })
    {
        SysExMessage captured = *shape;
        if (captured.matches(data, size))
        {
            parse(BasicRespondence(captured));
            parse(FsRespondence(captured));
        }
    }
    SysExMessage raw(std::vector<uint8_t>(data, data + size), true);
    parse(BasicRespondence(raw));
    parse(FsRespondence(raw));
    return 0;
}
