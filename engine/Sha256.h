// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace zv
{

// SHA-256 of a stream of bytes, fed in pieces of any size: the fingerprint that ties a
// recording to the exact files of its level. Not for secrets: nothing here resists timing.
class Sha256
{
public:
    static constexpr size_t DIGEST_BYTES = 32;

    void update(const void* data, size_t size);
    void update(const std::string& bytes) { update(bytes.data(), bytes.size()); }
    // The digest of everything fed so far; the hash starts afresh afterwards.
    std::array<uint8_t, DIGEST_BYTES> finish();
    // The same as 64 lowercase hexadecimal digits.
    std::string finishHex();

private:
    void compress(const uint8_t* block);

    std::array<uint32_t, 8> m_state = INITIAL_STATE;
    std::array<uint8_t, 64> m_block{};
    size_t m_blockBytes = 0; // bytes waiting in m_block
    uint64_t m_totalBytes = 0;

    static constexpr std::array<uint32_t, 8> INITIAL_STATE = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
};

} // namespace zv
