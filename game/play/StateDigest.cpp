// SPDX-License-Identifier: MIT
#include "StateDigest.h"

#include "Level.h"
#include "Object.h"
#include "Threat.h"

#include <cstring>
#include <sstream>

namespace
{

// Boils the state of a level in play down to one 64-bit number, or spells it out in words, so that
// two runs can be compared. Both functions walk the same data, the agent first and then the
// threats in entity order, and skip what is absent. The hash is a running value, so the order in
// which bytes are added is part of the result.
constexpr uint64_t FNV_OFFSET_BASIS = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

class Fnv1a
{
public:
    void add(uint8_t byte)
    {
        m_value ^= byte;
        m_value *= FNV_PRIME;
    }

    // Shifts take the lowest byte first, whatever the machine's own byte order: 1.0f is 0x3F800000
    // and goes in as 00, 00, 80, 3F.
    void add(float value)
    {
        uint32_t bits = 0;
        static_assert(sizeof bits == sizeof value, "a float is 32 bits");
        std::memcpy(&bits, &value, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            add(static_cast<uint8_t>(bits >> (8 * i)));
        }
    }

    uint64_t getValue() const { return m_value; }

private:
    uint64_t m_value = FNV_OFFSET_BASIS;
};

std::string number(float value)
{
    // Nine significant digits tell any two different 32-bit floats apart, so states that differ in
    // the last bit also read differently: 0.1f prints as 0.100000001.
    std::ostringstream text;
    text.precision(9);
    text << value;
    return text.str();
}

} // namespace

uint64_t stateDigest(const Level& level)
{
    Fnv1a hash;
    if (const zv::Object* agent = level.getPlayer())
    {
        // The cast picks the byte overload; a plain char converts equally well to uint8_t and to
        // float, and the call would be ambiguous.
        hash.add(static_cast<uint8_t>('A'));
        hash.add(agent->getPosition().x);
        hash.add(agent->getPosition().y);
    }
    for (const zv::Object* entity : level.getEntities())
    {
        if (const Threat* threat = Threat::of(entity))
        {
            const zv::Vector& at = threat->getBody().getPosition();
            hash.add(static_cast<uint8_t>('G'));
            hash.add(at.x);
            hash.add(at.y);
            hash.add(threat->getFacing());
        }
    }
    return hash.getValue();
}

std::string describeState(const Level& level)
{
    std::string text;
    if (const zv::Object* agent = level.getPlayer())
    {
        text = "agent at (" + number(agent->getPosition().x) + ", " + number(agent->getPosition().y) + ")";
    }
    int32_t threats = 0;
    for (const zv::Object* entity : level.getEntities())
    {
        if (const Threat* threat = Threat::of(entity))
        {
            const zv::Vector& at = threat->getBody().getPosition();
            text += (text.empty() ? "" : "; ") + entity->getTypeName() + " " + std::to_string(++threats) + " at (" +
                    number(at.x) + ", " + number(at.y) + ") facing " + number(threat->getFacing());
        }
    }
    return text.empty() ? "no agent and no guard" : text;
}
