#pragma once

#include "device/transport/SysExMessage.h"

#include <cstdint>
#include <map>
#include <string>

class Command;

// Reads the status code out of a status reply and gives its text.
class RespondenceParser
{
public:
    virtual ~RespondenceParser() = default;

    // Throws std::runtime_error when the reply is too short to hold the code.
    virtual int32_t code() const = 0;
    virtual bool isSuccess() const { return code() == 0; }
    // The table's text for code(), or "Unknown response code!".
    std::string text() const;

protected:
    RespondenceParser(const SysExMessage& reply, const std::map<int32_t, std::string>& table);

    SysExMessage message;
    const std::map<int32_t, std::string>& texts;
};

// The general status reply 52 00 6E 00 xx: one status byte.
class BasicRespondence : public RespondenceParser
{
public:
    explicit BasicRespondence(const SysExMessage& reply);
    int32_t code() const override;
};

// The file-system status reply 52 00 6E 60 03 xx xx xx xx xx: a signed 32-bit code in 7-bit form.
class FsRespondence : public RespondenceParser
{
public:
    explicit FsRespondence(const SysExMessage& reply);
    int32_t code() const override;
};

// The two status reply templates the checks compare against.
const SysExMessage& basicStatusTemplate();
const SysExMessage& fileStatusTemplate();

// For the reply the command accepted last: false if it is not a general status reply; otherwise
// true, and a non-zero code is logged and fails the command.
bool checkStatus(Command& command);

// As checkStatus for the file-system status reply. A non-zero code is logged; with `codeOut` it
// is stored there and the command is left running, without it the command fails.
bool checkFileStatus(Command& command, int32_t* codeOut = nullptr);
