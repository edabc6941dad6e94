// SPDX-License-Identifier: MIT
#include "Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// The standard test vectors, each fed whole and in pieces that fall on both sides of the
// 64-byte block: the padding and the carrying of a part block are where a hash goes wrong.
TEST(Sha256, MatchesTheStandardVectorsHoweverTheBytesArrive)
{
    struct Vector
    {
        std::string input;
        const char* digest;
    };
    const Vector vectors[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrst"
         "nopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // 55, 56 and 64 bytes: the length still fits the last block, just does not, a full block.
        {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    };
    const size_t pieces[] = {0, 1, 63, 64, 65};
    for (const Vector& vector : vectors)
    {
        for (const size_t piece : pieces)
        {
            SCOPED_TRACE(std::to_string(vector.input.size()) + " bytes in pieces of " + std::to_string(piece));
            zv::Sha256 hash;
            if (piece == 0)
            {
                hash.update(vector.input);
            }
            else
            {
                for (size_t at = 0; at < vector.input.size(); at += piece)
                {
                    hash.update(vector.input.data() + at, std::min(piece, vector.input.size() - at));
                }
            }
            EXPECT_EQ(hash.finishHex(), vector.digest);
            // Finishing starts the hash afresh.
            EXPECT_EQ(hash.finishHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        }
    }
}

} // namespace
