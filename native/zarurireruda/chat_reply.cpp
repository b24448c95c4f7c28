/*
 * Builds a reply from fixed sentence lists, choosing among them by a hash of the request, so
 * nothing random or stored takes part. chatReply has fullReply write the whole text, cuts it into
 * word pieces with replyPieces and joins the first maxTokens of them with firstPieces. The last
 * two also serve a caller that streams, which can show a growing number of pieces and end on the
 * same text.
 */
#include "zarurireruda/chat_reply.h"

#include <array>
#include <sstream>

namespace zarurireruda {
namespace {

constexpr std::size_t kQuoteWords = 8;

// maxTokens, thinking and mode stay out of the hash, so changing the token limit cuts the same
// reply at another place instead of choosing a new one.
uint32_t replyHash(const ReplyRequest& request) {
    uint32_t hash = 2166136261u;
    const auto mix = [&hash](std::string_view text) {
        for (char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
        }
        // A separator after each field keeps the boundaries in the hash: "ab" then "c" mixes
        // differently from "a" then "bc".
        hash = (hash ^ 0x1fu) * 16777619u;
    };
    mix(request.systemPrompt);
    mix(request.prompt);
    mix(std::to_string(request.historyLength));
    mix(std::to_string(request.profile));
    return hash;
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream stream{std::string(text)};
    for (std::string word; stream >> word;) {
        words.push_back(word);
    }
    return words;
}

// The first words of the prompt, as the reply quotes them.
std::string quoteOf(std::string_view prompt) {
    const std::vector<std::string> words = wordsOf(prompt);
    std::string quote;
    for (std::size_t i = 0; i < words.size() && i < kQuoteWords; ++i) {
        quote += (i == 0 ? "" : " ") + words[i];
    }
    if (words.size() > kQuoteWords) {
        // A prompt of nine words is quoted as its first eight with the mark set directly on the
        // last; one of eight gets no mark.
        quote += "…";
    }
    return quote.empty() ? std::string("nothing") : quote;
}

// The next pick from a list; each pick uses other bits of the hash.
template <std::size_t N>
const char* pick(const std::array<const char*, N>& choices, uint32_t& hash) {
    const char* choice = choices[hash % N];
    // Unsigned arithmetic wraps here by design; the caller's hash changes with each pick, so the
    // order of the picks is part of the result.
    hash = hash / N + hash * 2654435761u;
    return choice;
}

std::string chatAnswer(const ReplyRequest& request, uint32_t hash) {
    static constexpr std::array<const char*, 3> openers{"You asked: \"%\".", "About \"%\": here is what I think.",
                                                        "\"%\" is a fair question."};
    static constexpr std::array<const char*, 4> middles{
        "The short answer is that it depends on where you stand in the multiverse.",
        "I would start small and see what the planet gives back.", "Most travellers try it once and then decide.",
        "There is more than one good way to look at it."};
    static constexpr std::array<const char*, 3> closers{"Ask me again if you want more detail.",
                                                        "That is my best guess for now.", "Tell me what you find."};
    std::string opener = pick(openers, hash);
    // The placeholder is found before the quote goes in, so a percent sign in the prompt stays as
    // it is. Each opener must contain one, or find gives npos and replace throws.
    opener.replace(opener.find('%'), 1, quoteOf(request.prompt));
    std::string answer = opener + " " + pick(middles, hash);
    if (hash % 2 == 1) {
        answer += std::string(" ") + pick(closers, hash);
    }
    return answer;
}

std::string shortAnswer(uint32_t hash) {
    static constexpr std::array<const char*, 8> sentences{
        "I think so.",         "That sounds right to me.", "Hard to say from here.", "It depends on the planet.",
        "Let's try it first.", "I like that idea.",        "Maybe after a rest.",    "Count me in."};
    // Taken before the picks change the hash: 7 gives 1 + 7 % 3 = 2 sentences, the first at index
    // 7 % 8 = 7. The same sentence can come twice.
    const std::size_t count = 1 + hash % 3;
    std::string answer;
    for (std::size_t i = 0; i < count; ++i) {
        answer += (i == 0 ? "" : " ") + std::string(pick(sentences, hash));
    }
    return answer;
}

std::string fullReply(const ReplyRequest& request) {
    uint32_t hash = replyHash(request);
    // The control switch goes before the profile, so a forced mode also replaces votes and short
    // answers.
    switch (request.mode) {
        case ReplyMode::Empty:
            return std::string();
        case ReplyMode::Repeat:
            return "That sounds right lalalalalalalalala lalalalala.";
        case ReplyMode::ErrorWords:
            return "Let me look at this Traceback (most recent call last): KeyError isinstance getattr.";
        case ReplyMode::Normal:
            break;
    }
    if (request.profile == 2) {
        static constexpr std::array<const char*, 3> votes{"yes", "no", "maybe"};
        return pick(votes, hash);
    }
    if (request.profile == 1) {
        return shortAnswer(hash);
    }
    const std::string answer = chatAnswer(request, hash);
    if (!request.thinking) {
        return answer;
    }
    // The markers touch their neighbours, so "<|think|>The" counts as one word. The thinking text
    // uses up maxTokens too, and a low limit can end the reply before the closing marker.
    return std::string(kThinkOpen) + "The user wrote \"" + quoteOf(request.prompt) + "\". A short, kind answer fits." +
           kThinkClose + " " + answer;
}

}  // namespace

std::string chatReply(const ReplyRequest& request) {
    const std::vector<std::string> pieces = replyPieces(fullReply(request));
    // A negative limit becomes 0, hence an empty reply, and not a huge unsigned count.
    const std::size_t limit = request.maxTokens > 0 ? static_cast<std::size_t>(request.maxTokens) : 0;
    return firstPieces(pieces, limit);
}

std::vector<std::string> replyPieces(const std::string& reply) {
    std::vector<std::string> pieces = wordsOf(reply);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        // The first piece gets no space, so the joined pieces equal the reply with its runs of
        // whitespace reduced to single spaces.
        pieces[i].insert(0, 1, ' ');
    }
    return pieces;
}

std::string firstPieces(const std::vector<std::string>& pieces, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < pieces.size() && i < count; ++i) {
        text += pieces[i];
    }
    return text;
}

}  // namespace zarurireruda
