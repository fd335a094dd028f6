/*
 * Describes the pedal's messages as two constant tables of text templates and turns each row into
 * a Command held by a CommandManager. registerCatalogue walks the tables in order; for each row
 * makeCommand parses the templates, picks a handler through handlerFor and builds the Command,
 * which the manager then copies into its own list. The tables are built during static
 * initialisation, before any handler exists, so a row names only the kind of its handler. The
 * order of templates within a row matters, because Command steps through requests and replies by
 * index.
 */
#include "device/commands/Catalogue.h"

#include "device/commands/CommandManager.h"
#include "device/commands/TemplateNotation.h"

#include <string_view>
#include <vector>

namespace
{
// Stands in for a handler in the constant tables. The real functions arrive later in
// CommandHandlers, and handlerFor joins the two when the rows are registered.
enum class HandlerKind
{
    // The command gets an empty handler, which Command::callHandler treats as one that returned
    // false. Such a run advances by template matching alone, and accepted replies change nothing
    // but the command's own state.
    none,
    // Also used by the "Respondence" listener, so a "52 00 6E 00 xx" message that the running
    // command does not accept ends up at onDeviceReply.
    device,
    system,
    // Used by "FFS Write" and "Rewrite Effects", the rows whose runs alternate several requests
    // and replies.
    file,
    effect,
    patch
};

// Templates in the catalogue notation: hex bytes without F0/F7, "xx" a placeholder, a final "+"
// for variable length, a final "(short)" for a channel message.
struct CatalogueEntry
{
    // A view, not a copy: it has to point at text that lives as long as the table, as a string
    // literal does. makeCommand copies it into the Command.
    std::string_view name;
    // Must be unique across both tables, since findCommand searches the commands, then the
    // listeners, and returns the first match; a later duplicate could not be reached by id. So "IR
    // Info Request" (0xf0001a) and "IR Info Listener" (0xf1001a) differ although they accept the
    // same reply. The constants in CommandId repeat these values and have to change with them.
    uint64_t id;
    // Sent in this order. In a row with replies, the first goes out at the start and each accepted
    // reply that does not finish the run releases the next, unless the handler moves the index.
    // "FFS Write" has five of each: replies one to four release requests two to five, and the
    // fifth reply completes the run.
    std::vector<std::string_view> requests;
    // Expected in this order. An empty list makes Command::expectsReplies false: the requests are
    // sent back to back and the run completes after the last, as for "Respondence Send". When the
    // requests are empty too, a run sends nothing and completes at once.
    std::vector<std::string_view> replies;
    HandlerKind handler;
    // Counted from 0. In "FX Param Info" it is 1, the "64 06" reply: after the first of these the
    // run expects index 2, "64 07". Another "64 06" does not match that, so the run steps back to
    // index 1 and accepts it, as often as needed, until "64 07" completes the run.
    int repeatRepliesFrom = -1; // see Command::repeatRepliesFrom
};

using enum HandlerKind;

// clang-format off
const std::vector<CatalogueEntry> commandList = {
    { "Identity",                0x6,      { "7E xx 06 01" },                        { "7E 00 06 02 52 xx xx xx xx xx xx xx xx" }, device },
    { "Enter Async mode",        0x52,     { "52 00 6E 52" },                        { "52 00 6E 00 xx" }, none },
    { "Enter Sync mode",         0x50,     { "52 00 6E 50" },                        { "52 00 6E 00 xx" }, none },
    { "Exit Async mode",         0x53,     { "52 00 6E 53" },                        { "52 00 6E 00 xx" }, none },
    { "Exit Sync mode",          0x51,     { "52 00 6E 51" },                        { "52 00 6E 00 xx" }, none },
    { "FFS Unlink",              0x6024,   { "52 00 6E 60 24 xx xx xx xx xx xx xx xx xx xx xx xx xx" },
                                           { "52 00 6E 60 03 xx xx xx xx xx" }, none },
    { "FFS Write",               0x6023,   { "52 00 6E 60 20 xx 00 00 00 00 00 00 00 00 00 +",
                                             "52 00 6E 60 05 00",
                                             "52 00 6E 60 23 +",
                                             "52 00 6E 60 05 00",
                                             "52 00 6E 60 21 xx xx xx xx xx" },
                                           { "52 xx 6E 60 04 xx xx xx +",
                                             "52 00 6E 60 03 xx xx xx xx xx",
                                             "52 xx 6E 60 04 xx xx xx +",
                                             "52 00 6E 60 03 xx xx xx xx xx",
                                             "52 00 6E 60 03 xx xx xx xx xx" }, file },
    { "FFS Flush",               0x6009,   { "52 00 6E 60 09" },                     { "52 00 6E 60 05 00" }, none },
    { "Rewrite Effects",         0x6004,   { "52 00 6E 60 04 +",
                                             "52 00 6E 60 03 xx xx xx xx xx",
                                             "52 00 6E 60 04 +",
                                             "52 00 6E 60 03 xx xx xx xx xx",
                                             "52 00 6E 60 03 xx xx xx xx xx" },
                                           { "52 xx 6E 60 05 xx",
                                             "52 00 6E 60 23 +",
                                             "52 xx 6E 60 05 xx",
                                             "52 00 6E 60 21 xx xx xx xx xx" }, file, 1 },
    { "FX Param Info",           0x6404,   { "52 00 6E 64 04",
                                             "52 00 6E 64 05" },
                                           { "52 00 6E 00 xx",
                                             "52 xx 6E 64 06 +",
                                             "52 xx 6E 64 07" }, effect, 1 },
    { "Respondence Send",        0xf00032, { "52 00 6E 00 xx" },                     {}, none },
    { "App Screen Change",       0xf00022, { "52 00 6E 64 22 xx" },                  { "52 00 6E 00 xx" }, none },
    { "Songlist Name Request",   0xf00018, { "52 00 6E 64 18 xx xx xx xx" },         { "52 00 6E 64 19 +" }, system },
    { "IR Info Request",         0xf0001a, { "52 00 6E 64 1A" },                     { "52 00 6E 64 1B +" }, system },
    { "AdvancedIR Info Request", 0xf00042, { "52 00 6E 64 42" },                     { "52 00 6E 64 43 +" }, system },
    { "IR Delete",               0xf0004a, { "52 00 6E 64 4A xx xx" },               { "52 00 6E 00 xx" }, system },
    { "Start IR Load",           0xf00021, { "52 00 6E 64 21" },                     { "52 00 6E 00 xx" }, none },
    { "Analyze IR",              0xf00027, { "52 00 6E 64 27 +" },                   { "52 00 6E 00 xx" }, none },
    { "Updater Done",            0xf0642f, { "52 00 6E 64 2F" },                     {}, none },

    // Never sent by this program: name and id only.
    { "Enable UI",                 0x640f,   {}, {}, none },
    { "Disable UI",                0x640e,   {}, {}, none },
    { "FFS Space",                 0x6029,   {}, {}, none },
    { "Enable Audio",              0x57,     {}, {}, none },
    { "Disable Audio",             0x56,     {}, {}, none },
    { "Support KDL",               0x55,     {}, {}, none },
    { "Support Patch",             0x48,     {}, {}, none },
    { "FFS InfoRead",              0x6011,   {}, {}, none },
    { "FFS GetDescriptor",         0x6002,   {}, {}, none },
    { "FFS Find",                  0x6025,   {}, {}, none },
    { "FFS Read",                  0x6022,   {}, {}, none },
    { "FX Product Info",           0x6411,   {}, {}, none },
    { "FX Global Data",            0x640a,   {}, {}, none },
    { "FX Edit Patch Dump",        0x6413,   {}, {}, none },
    { "FX Display Param",          0x6402,   {}, {}, none },
    { "Patch Info",                0x44,     {}, {}, none },
    { "Patch Load",                0x46,     {}, {}, none },
    { "Patch Write",               0x45,     {}, {}, none },
    { "Patch Write Only",          0x45b,    {}, {}, none },
    { "Patch Import Clipboard",    0x45a,    {}, {}, none },
    { "Patch Select",              0x28,     {}, {}, none },
    { "Patch Get Selected",        0x33,     {}, {}, none },
    { "Patch Select Editor",       0xb0c0,   {}, {}, none },
    { "Patch Param Change",        0x6403,   {}, {}, none },
    { "Patch Param Change 2",      0x26403,  {}, {}, none },
    { "Patch Param Type Change",   0x6403c,  {}, {}, none },
    { "Patch Param Type Change 2", 0x26403c, {}, {}, none },
    { "Patch Param Scroll",        0x6403a,  {}, {}, none },
    { "Patch Param Scroll 2",      0x26403a, {}, {}, none },
    { "Patch Param FSW",           0x6403e,  {}, {}, none },
    { "Patch Param FSW 2",         0x26403e, {}, {}, none },
    { "Patch Param Edit",          0x6403b,  {}, {}, none },
    { "Patch Param Edit 2",        0x26403b, {}, {}, none },
    { "Patch Save",                0x640d,   {}, {}, none },
    { "Enter Tuner",               0x640b,   {}, {}, none },
    { "Leave Tuner",               0x640c,   {}, {}, none },
    { "Emulation Model",           0x58,     {}, {}, none },
    { "Emulation Model Send",      0x583,    {}, {}, none },
    { "Emulation Model Sub Ready", 0x584,    {}, {}, none },
    { "Emulation Model Sub Check", 0x585,    {}, {}, none },
    { "Reset Maschine",            0x59,     {}, {}, none },
    { "All Initialize",            0x5a,     {}, {}, none },
    { "Version Request",           0xf00006, {}, {}, none },
    { "Enter Startup Mode",        0xf00016, {}, {}, none },
    { "Exit Startup Mode",         0xf00017, {}, {}, none },
    { "Songlist Name Set",         0xf00036, {}, {}, none },
    { "Pedal Calibration",         0xf00023, {}, {}, none },
    { "Patch Delete",              0xf0001f, {}, {}, none },
    { "Bank Delete",               0xf0001e, {}, {}, none },
    { "All Init Done",             0xf00029, {}, {}, none },
};

// In matching order: the first listener that accepts a message takes it.
const std::vector<CatalogueEntry> listenerList = {
    { "Patch Param Change Listen",      0x6403d,   {}, { "52 00 6E 64 03 xx xx xx xx xx xx xx xx" }, patch },
    { "Patch Param Change 2 Listen",    0x26403d,  {}, { "52 00 6E 64 20 xx xx xx xx xx xx xx xx" }, patch },
    { "Patch Change Listen",            0x6412,    {}, { "52 xx 6E 64 12 +" }, patch },
    { "Patch Selection Listen",         0xb0c0a,   {}, { "B0 00 xx (short)", "B0 20 xx (short)", "C0 xx (short)" }, patch },
    { "Patch Dump",                     0x45c,     {}, { "52 00 6E 45 +" }, patch },
    { "Enter Tuner Listener",           0x640ba,   {}, { "52 00 6E 64 0B" }, device },
    { "Leave Tuner Listener",           0x640ca,   {}, { "52 00 6E 64 0C" }, device },
    { "Tuner Data LSB",                 0x6200,    {}, { "B0 62 xx (short)" }, device },
    { "Tuner Data MSB",                 0x6300,    {}, { "B0 63 xx (short)" }, device },
    { "Respondence",                    0x0,       {}, { "52 00 6E 00 xx" }, device },
    { "IR Info Listener",               0xf1001a,  {}, { "52 00 6E 64 1B +" }, system },
    { "AdvancedIR Info Listener",       0xf10043,  {}, { "52 00 6E 64 43 +" }, system },
    { "Preselect Patch",                0xf00030,  {}, { "52 00 6E 64 26 xx xx xx xx xx xx" }, system },
    { "Enter Async mode Listener",      0xf00034,  {}, { "52 00 6E 52" }, system },
    { "Exit Async mode Listener",       0xf00035,  {}, { "52 00 6E 53" }, system },
    { "Scan All Efx Prm Info Listener", 0xf00033,  {}, { "52 00 6E 64 1C" }, system },
    { "Rhythm Looper Info",             0xf0002b,  {}, { "52 00 6E 64 2B +" }, system },
    { "Enter Tap Mode",                 0xf00024,  {}, { "52 00 6E 64 24" }, system },
    { "Exit Tap Mode",                  0xf00025,  {}, { "52 00 6E 64 25" }, system },
    { "HW Powerdown Listener",          0xf0002c,  {}, { "52 00 6E 64 2C" }, system },
    { "HW Powerdown Done",              0xf0002d,  { "52 00 6E 64 2D" }, {}, none },
    { "f_open",                         0xf06020,  {}, { "52 xx 6E 60 20 xx xx +" }, system },
    { "Reconnect Hw",                   0xf0002a,  {}, { "52 00 6E 64 2A" }, system },
    { "Enable UI Listener",             0x640f1,   {}, { "52 00 6E 64 0F" }, system },
    { "Disable UI Listener",            0x640e1,   {}, { "52 00 6E 64 0E" }, system },
    { "Updater Done Listener",          0x2f0642f, {}, { "52 00 6E 64 2F" }, system },
};
// clang-format on

std::vector<SysExMessage> parseTemplates(const std::vector<std::string_view>& notations)
{
    // Keeps the order of the notations, because Command addresses templates by position. An empty
    // list gives an empty vector, which is how a row without replies becomes a command that
    // expects none.
    std::vector<SysExMessage> templates;
    templates.reserve(notations.size());
    for (const auto notation : notations)
        templates.push_back(parseTemplate(notation));
    return templates;
}

// Returns a reference into `handlers` or to the static empty handler, so it is valid only while
// `handlers` lives. makeCommand uses it at once, and the Command constructor takes its handler by
// value.
const Command::Handler& handlerFor(HandlerKind kind, const CommandHandlers& handlers)
{
    // Static because a reference to it is returned; an automatic variable would leave the caller
    // with a dangling reference.
    static const Command::Handler noHandler;
    // There is no default case, so compilers that check switches over enums can warn when a new
    // kind is not handled here. Without a case of its own, a kind would silently get the empty
    // handler.
    switch (kind)
    {
    case device:
        return handlers.onDeviceReply;
    case system:
        return handlers.onSystemReply;
    case file:
        return handlers.onFileReply;
    case effect:
        return handlers.onEffectReply;
    case patch:
        return handlers.onPatchReply;
    case none:
        break;
    }
    return noHandler;
}

// Parses the templates anew for each call, so every Command owns its own set. It needs that,
// because a run fills placeholders directly in its request templates.
Command makeCommand(const CatalogueEntry& entry, const CommandHandlers& handlers)
{
    Command command(std::string(entry.name), entry.id, parseTemplates(entry.requests), parseTemplates(entry.replies),
                    handlerFor(entry.handler, handlers));
    // The constructor has no parameter for this, so it is set afterwards. Command's copy
    // constructor must carry it over, since the manager stores a copy of the object built here; a
    // field left out there would fall back to its default of -1.
    command.repeatRepliesFrom = entry.repeatRepliesFrom;
    return command;
}
} // namespace

// Appends without looking for rows already present, so a second call on the same manager would
// store every command twice. The handlers are copied into the commands, so `handlers` itself need
// not outlive the call, though whatever the functions refer to must.
void registerCatalogue(CommandManager& manager, const CommandHandlers& handlers)
{
    // The order here does not affect incoming messages: of these commands, only the one currently
    // running is offered them.
    for (const auto& entry : commandList)
        manager.registerCommand(makeCommand(entry, handlers));
    // Order matters here: a message that the running command refuses is offered to the listeners
    // from first to last, and the first to accept it ends the search. While "IR Info Request"
    // runs, its "64 1B" answer therefore goes to that command; otherwise it reaches "IR Info
    // Listener".
    for (const auto& entry : listenerList)
        manager.registerListener(makeCommand(entry, handlers));
}
