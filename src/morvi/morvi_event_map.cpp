#include "morvi/morvi_event_map.h"

namespace {

// splitmix64's finaliser: neighbouring indexes land in different buckets.
std::uint64_t mix(std::uint64_t value) {
    value ^= value >> 30;
    value *= 0xBF58476D1CE4E5B9ULL;
    value ^= value >> 27;
    value *= 0x94D049BB133111EBULL;
    value ^= value >> 31;
    return value;
}

}  // namespace

MorviEventMap::MorviEventMap() {
    static const auto kNoChunks = std::make_shared<const Chunks>();
    static const auto kNoBuckets = [] {
        auto buckets = std::make_shared<Buckets>();
        const auto empty = std::make_shared<const Bucket>();
        buckets->fill(empty);
        return std::shared_ptr<const Buckets>(std::move(buckets));
    }();
    m_chunks = kNoChunks;
    m_buckets = kNoBuckets;
}

MorviEventMap MorviEventMap::fromEvents(const std::vector<MorviEvent>& events) {
    MorviEventMap map;
    for (const MorviEvent& event : events) {
        map = map.withEvent(event);
    }
    return map;
}

std::size_t MorviEventMap::bucketOf(std::int64_t idx) {
    return static_cast<std::size_t>(mix(static_cast<std::uint64_t>(idx)) % kBucketCount);
}

const MorviEvent& MorviEventMap::at(std::size_t place) const {
    return (*(*m_chunks)[place / kChunkSize])[place % kChunkSize];
}

std::optional<std::size_t> MorviEventMap::placeOf(std::int64_t idx) const {
    for (const auto& [key, place] : *(*m_buckets)[bucketOf(idx)]) {
        if (key == idx) {
            return place;
        }
    }
    return std::nullopt;
}

const MorviEvent* MorviEventMap::find(std::int64_t idx) const {
    const auto place = placeOf(idx);
    return place ? &at(*place) : nullptr;
}

MorviEventMap MorviEventMap::withEvent(const MorviEvent& event) const {
    MorviEventMap next = *this;
    const auto known = placeOf(event.idx());
    const std::size_t place = known.value_or(m_size);

    auto chunks = std::make_shared<Chunks>(*m_chunks);
    const std::size_t chunkIndex = place / kChunkSize;
    if (chunkIndex == chunks->size()) {
        auto chunk = std::make_shared<Chunk>();
        chunk->reserve(kChunkSize);
        chunk->push_back(event);
        chunks->push_back(std::move(chunk));
    } else {
        auto chunk = std::make_shared<Chunk>(*(*chunks)[chunkIndex]);
        if (known) {
            (*chunk)[place % kChunkSize] = event;
        } else {
            chunk->push_back(event);
        }
        (*chunks)[chunkIndex] = std::move(chunk);
    }
    next.m_chunks = std::move(chunks);

    if (!known) {
        auto buckets = std::make_shared<Buckets>(*m_buckets);
        const std::size_t bucketIndex = bucketOf(event.idx());
        auto bucket = std::make_shared<Bucket>(*(*buckets)[bucketIndex]);
        bucket->emplace_back(event.idx(), place);
        (*buckets)[bucketIndex] = std::move(bucket);
        next.m_buckets = std::move(buckets);
        next.m_size = m_size + 1;
    }
    return next;
}
