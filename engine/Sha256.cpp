// SPDX-License-Identifier: MIT
#include "Sha256.h"

#include <algorithm>
#include <cstring>

namespace zv
{

namespace
{

// Hashes a byte stream in 64-byte blocks. update() gathers input in m_block and hands each full
// block to compress(), which folds it into the eight words of m_state. finish() pads through
// update() itself, reads the digest out of m_state and resets the object, and finishHex() wraps
// finish(), so either call ends the current stream.
constexpr uint32_t ROUND_CONSTANTS[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// bits must stay within 1 to 31, since a shift by 32 is undefined; the callers pass 2 to 25.
constexpr uint32_t rotateRight(uint32_t value, int bits)
{
    return (value >> bits) | (value << (32 - bits));
}

} // namespace

void Sha256::update(const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    m_totalBytes += size;
    // A size of 0 never touches data. With 60 bytes waiting and 10 fed, the first pass takes 4 and
    // compresses, and the second leaves 6 waiting.
    while (size > 0)
    {
        const size_t taken = std::min(size, m_block.size() - m_blockBytes);
        std::memcpy(m_block.data() + m_blockBytes, bytes, taken);
        m_blockBytes += taken;
        bytes += taken;
        size -= taken;
        if (m_blockBytes == m_block.size())
        {
            compress(m_block.data());
            m_blockBytes = 0;
        }
    }
}

std::array<uint8_t, Sha256::DIGEST_BYTES> Sha256::finish()
{
    // Taken before padding, because the update() calls below also raise m_totalBytes.
    const uint64_t bits = m_totalBytes * 8;
    // A one bit, zeros up to 8 bytes short of a block's end, then the length in bits, big-endian.
    const uint8_t one = 0x80;
    update(&one, 1);
    const uint8_t zero = 0;
    // After 3 message bytes and the marker, 52 zeros reach byte 56. With 60 bytes waiting the
    // marker makes 61, so 3 zeros complete that block and 56 more go into another.
    while (m_blockBytes != m_block.size() - 8)
    {
        update(&zero, 1);
    }
    uint8_t length[8];
    for (int i = 0; i < 8; ++i)
    {
        length[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
    }
    // These 8 bytes fill the block exactly, so the last compress() runs here and m_state is final.
    update(length, sizeof length);

    std::array<uint8_t, DIGEST_BYTES> digest{};
    for (size_t i = 0; i < DIGEST_BYTES; ++i)
    {
        // Words are written high byte first: digest[5] is m_state[1] >> 16.
        digest[i] = static_cast<uint8_t>(m_state[i / 4] >> (24 - 8 * (i % 4)));
    }
    *this = Sha256();
    return digest;
}

std::string Sha256::finishHex()
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    for (const uint8_t byte : finish())
    {
        // High half first, so 0xa7 becomes "a7".
        text += DIGITS[byte >> 4];
        text += DIGITS[byte & 0x0f];
    }
    return text;
}

void Sha256::compress(const uint8_t* block)
{
    uint32_t schedule[64];
    for (int i = 0; i < 16; ++i)
    {
        // Widened before shifting, as a byte promoted to int could overflow into the sign bit at
        // << 24.
        schedule[i] = static_cast<uint32_t>(block[4 * i]) << 24 | static_cast<uint32_t>(block[4 * i + 1]) << 16 |
                      static_cast<uint32_t>(block[4 * i + 2]) << 8 | static_cast<uint32_t>(block[4 * i + 3]);
    }
    for (int i = 16; i < 64; ++i)
    {
        const uint32_t s0 =
            rotateRight(schedule[i - 15], 7) ^ rotateRight(schedule[i - 15], 18) ^ (schedule[i - 15] >> 3);
        const uint32_t s1 =
            rotateRight(schedule[i - 2], 17) ^ rotateRight(schedule[i - 2], 19) ^ (schedule[i - 2] >> 10);
        // Unsigned sums wrap modulo 2^32, which the algorithm relies on.
        schedule[i] = schedule[i - 16] + s0 + schedule[i - 7] + s1;
    }
    uint32_t a = m_state[0];
    uint32_t b = m_state[1];
    uint32_t c = m_state[2];
    uint32_t d = m_state[3];
    uint32_t e = m_state[4];
    uint32_t f = m_state[5];
    uint32_t g = m_state[6];
    uint32_t h = m_state[7];
    for (int i = 0; i < 64; ++i)
    {
        const uint32_t s1 = rotateRight(e, 6) ^ rotateRight(e, 11) ^ rotateRight(e, 25);
        const uint32_t choice = (e & f) ^ (~e & g);
        const uint32_t t1 = h + s1 + choice + ROUND_CONSTANTS[i] + schedule[i];
        const uint32_t s0 = rotateRight(a, 2) ^ rotateRight(a, 13) ^ rotateRight(a, 22);
        const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
        const uint32_t t2 = s0 + majority;
        h = g;
        g = f;
        f = e;
        e = d + t1;
        d = c;
        c = b;
        b = a;
        a = t1 + t2;
    }
    // Added to the old state, not stored over it, so each block's result depends on all blocks
    // before it.
    m_state[0] += a;
    m_state[1] += b;
    m_state[2] += c;
    m_state[3] += d;
    m_state[4] += e;
    m_state[5] += f;
    m_state[6] += g;
    m_state[7] += h;
}

} // namespace zv
