// SPDX-License-Identifier: MIT
#include "Frame.h"
#include "FuzzSupport.h"
#include "FuzzTargets.h"
#include "Object.h"
#include "ResourceManager.h"
#include "Sprite.h"
#include "WorldManager.h"

namespace zvfuzz
{

namespace
{

// Loads the input as a sprite file and checks that a stored sprite can really be used. fuzzSprite
// compares loadSprite's result with what the store holds; only after a successful load does
// checkSprite walk the frames and animate step the world with an object wearing the sprite. The
// store is emptied at the end of each input, because the next one counts on finding it empty.
constexpr char LABEL[] = "fuzzed";
constexpr int32_t SPRITE_STEPS = 300;

void checkSprite(const zv::Sprite& sprite)
{
    require(sprite.getLabel() == LABEL, "the stored sprite lost its label");
    require(sprite.getFrameCount() >= 0 && sprite.getFrameCount() <= sprite.getMaxFrames(),
            "the frame count is outside 0 to maxFrames");
    for (int32_t i = 0; i < sprite.getFrameCount(); ++i)
    {
        const zv::Frame& frame = sprite.getFrame(i);
        checkFrame(frame, sprite.getWidth(), sprite.getHeight());
        frame.draw(zv::Vector(40.0f, 12.0f), sprite.getColour());
    }
    // One index below the range and one just past it must both give an empty frame.
    require(sprite.getFrame(-1).getCharacters().empty() &&
                sprite.getFrame(sprite.getFrameCount()).getCharacters().empty(),
            "a frame outside the sprite is not empty");
}

// An object wearing the sprite, animated and drawn as the main loop would.
void animate(zv::Sprite& sprite)
{
    // Not deleted here: the world owns it, and fuzzSprite's stop() deletes it.
    zv::Object* object = new zv::Object();
    object->setPosition(zv::Vector(40.0f, 12.0f));
    require(object->setSprite(LABEL) == 0 && object->getSprite() == &sprite, "the stored sprite cannot be worn");
    require(object->getBox().getWidth() == static_cast<float>(sprite.getWidth()) &&
                object->getBox().getHeight() == static_cast<float>(sprite.getHeight()),
            "the wearer's box is not the sprite's size");
    for (int32_t step = 0; step < SPRITE_STEPS; ++step)
    {
        // One step per call, so the frame index is checked after each step and the draw pass runs
        // every time.
        playSteps(step, 1);
        const int32_t index = object->getFrameIndex();
        // Index 0 is allowed even for a sprite without frames, where getFrame(0) gives an empty
        // frame.
        require(index == 0 || (index > 0 && index < sprite.getFrameCount()), "the animation left the sprite's frames");
        touchCharacters(sprite.getFrame(index).getCharacters());
    }
}

} // namespace

int fuzzSprite(const uint8_t* data, size_t size)
{
    beginInput();
    static const std::string path = scratchPath("sprite.txt");
    writeFile(path, data, size);

    zv::ResourceManager& resources = zv::ResourceManager::instance();
    const int result = resources.loadSprite(path, LABEL);
    zv::Sprite* sprite = resources.findSprite(LABEL);
    require(result <= 0, "loadSprite gave a positive result");
    require((result == zv::SPRITE_LOADED) == (sprite != nullptr), "the result and the store disagree");
    require(resources.getSpriteCount() == (sprite != nullptr ? 1 : 0), "a failed load changed the store");
    if (sprite != nullptr)
    {
        checkSprite(*sprite);
        animate(*sprite);
        require(resources.loadSprite(path, LABEL) == zv::SPRITE_ALREADY_LOADED && resources.getSpriteCount() == 1,
                "a second load under the same label was not refused");
    }

    // The world goes first, since its object still points to the sprite that resources.stop()
    // removes.
    zv::WorldManager::instance().stop();
    resources.stop();
    return 0;
}

} // namespace zvfuzz
