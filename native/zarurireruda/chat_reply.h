#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarurireruda {

// The deterministic reply generator of the chat, also used by the multiplex client:
//
//     const std::string reply = chatReply(ReplyRequest{.systemPrompt = sys, .prompt = prompt,
//                                                      .historyLength = turns, .profile = 0, .maxTokens = 64,
//                                                      .thinking = isThinkingModel(repoId), .mode = mode});
//     for (const std::string& piece : replyPieces(reply)) ...   // streamed at kStreamWordsPerSecond
//
// Profile 0: two or three sentences quoting the prompt (thinking models first think between the markers);
// profile 1: one to three short sentences; profile 2: "yes", "no" or "maybe". Every reply is cut at maxTokens
// words. The same inputs give the same reply. The switch of the control export is read with
// currentReplyMode(held) (chat_state.h).

inline constexpr const char* kThinkOpen = "<|think|>";
inline constexpr const char* kThinkClose = "<|/think|>";
inline constexpr double kStreamWordsPerSecond = 20.0;

// The control switch {"reply_mode": ...}: repeat gives a reply that repeats one phrase, error_words one made
// of engine error words, empty an empty reply.
enum class ReplyMode { Normal, Repeat, ErrorWords, Empty };

struct ReplyRequest {
    std::string_view systemPrompt{};
    std::string_view prompt{};
    std::size_t historyLength = 0;
    int32_t profile = 0;
    int32_t maxTokens = 0;
    bool thinking = false;
    ReplyMode mode = ReplyMode::Normal;
};

std::string chatReply(const ReplyRequest& request);

// The reply cut into the pieces a stream adds one at a time: each word with the space before it.
std::vector<std::string> replyPieces(const std::string& reply);
// The text after `count` pieces.
std::string firstPieces(const std::vector<std::string>& pieces, std::size_t count);

}  // namespace zarurireruda
