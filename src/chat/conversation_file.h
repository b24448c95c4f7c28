#pragma once

#include <functional>

#include "base/kessal_json.h"
#include "chat/chat_json_file.h"

struct AIChatState;

// The file of the open conversation: a library chat's or a thread's.
namespace conversation_file {

// The open conversation is one whose file a save writes (a read-only library chat, and one whose file is still
// being read, are never written).
bool saved(const AIChatState& state);
// The write of the open library chat's or thread's file with these turns, as the state stands now; throws
// StorageError when run. Only for a conversation that saved() holds.
std::function<void()> write(const AIChatState& state, chat_json_file::Dumped turns);
// The same write with the turns dumped as it runs, so that the dump goes where the write runs.
std::function<void()> write(const AIChatState& state, KessalJson turns);

}  // namespace conversation_file
