// SPDX-License-Identifier: MIT
#include "EditorLevels.h"

#include "Course.h"
#include "EventStep.h"
#include "GameActions.h"

#include <utility>

PreviewLevel::PreviewLevel() : Level(nullptr) {}

// Not even steps: a level pauses the game when the window loses the focus, which the editor,
// whose author may look elsewhere, must not.
int PreviewLevel::handleEvent(const zv::Event&)
{
    return 0;
}

PlayLevel::PlayLevel(std::string prefix, const std::string& listPath, std::function<void(const std::string&)> ended)
    : m_prefix(std::move(prefix)), m_ended(std::move(ended))
{
    readLevelList(listPath);
}

int PlayLevel::handleEvent(const zv::Event& event)
{
    if (m_over)
    {
        return 0;
    }
    if (isActionPress(event, GameAction::Back))
    {
        end("back from playing the level");
        return 1;
    }
    // The step that would go on to the next level after a win: there is none to go to.
    if (event.getTypeName() == zv::STEP_EVENT && getCountdown() == 0 && !isCaught() && !isRestarting())
    {
        end("the level was won in " + std::to_string(getClock().elapsed() / 1000) + " s");
        return 1;
    }
    return Level::handleEvent(event);
}

std::string PlayLevel::prefixOf(int32_t) const
{
    return m_prefix;
}

void PlayLevel::end(const std::string& message)
{
    m_over = true;
    clearLevel();
    if (m_ended)
    {
        m_ended(message);
    }
}
