// SPDX-License-Identifier: MIT
#include "WorldManager.h"

#include "EventCollision.h"
#include "EventOut.h"
#include "Object.h"

#include <algorithm>
#include <cmath>

namespace zv
{

namespace
{

// Cells of grid around the boundary, for objects that stray a little outside it.
constexpr float GRID_MARGIN = 16.0f;      // cells
constexpr float FIRST_BUCKET_SIZE = 4.0f; // cells: a guard's box meets a few buckets, a wall's one to four
constexpr int64_t MAX_BUCKETS = int64_t{1} << 18;
// An object over more buckets than this is searched every time instead.
constexpr int64_t MAX_BUCKETS_PER_OBJECT = 64;
// A grid that held more entries than this and is down to a quarter is made anew.
constexpr int64_t GRID_TRIM_ENTRIES = 256;

bool isOrdinary(const Box& box)
{
    return std::isfinite(box.corner.x) && std::isfinite(box.corner.y) && std::isfinite(box.width) &&
           std::isfinite(box.height) && box.width >= 0.0f && box.height >= 0.0f;
}

void takeOut(std::vector<Object*>& objects, const Object* object)
{
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found != objects.end())
    {
        *found = objects.back();
        objects.pop_back();
    }
}

} // namespace

WorldManager::WorldManager() : Manager("WorldManager") {}

WorldManager::~WorldManager() = default;

WorldManager& WorldManager::instance()
{
    static WorldManager manager;
    return manager;
}

void WorldManager::stop()
{
    const ObjectList snapshot = m_objects;
    m_stopping = true;
    for (Object* object : snapshot)
    {
        // A destructor may already have deleted another object of the snapshot (a guard takes
        // its vision source with it), so only what is still live is deleted here.
        // Asked of the set of pointers taken out meanwhile, not of the object, which may be gone.
        const bool live = m_slotsUnreliable ? m_objects.contains(object) : m_removedWhileStopping.count(object) == 0;
        if (object != nullptr && live)
        {
            delete object;
        }
    }
    m_stopping = false;
    m_removedWhileStopping = {};
    m_deletions.clear();
    ++m_removalRound;
    if (m_objects.isEmpty())
    {
        m_slotsUnreliable = false;
    }
    setStarted(false);
}

void WorldManager::addObject(Object* object)
{
    detachBroadcasts();
    if (!m_objects.insert(object))
    {
        return;
    }
    noteDrawing();
    m_untrackedDrawing += object->isDrawingTracked() ? 0 : 1;
    if (object->m_worldSlot >= 0)
    {
        m_slotsUnreliable = true;
        return;
    }
    object->m_worldSlot = m_objects.getCount() - 1;
    noteMotion(object);
    noteAltitude(object);
    noteListening(object);
    fileObject(object);
}

void WorldManager::removeObject(Object* object)
{
    detachBroadcasts();
    noteDrawing();
    if (m_slotsUnreliable)
    {
        const int32_t before = m_objects.getCount();
        m_objects.remove(object);
        m_untrackedDrawing -= before != m_objects.getCount() && !object->isDrawingTracked() ? 1 : 0;
        if (!m_objects.contains(object))
        {
            object->m_worldSlot = -1;
            unfileObject(object);
        }
        m_slotsUnreliable = !m_objects.isEmpty();
        if (m_objects.isEmpty())
        {
            m_untrackedDrawing = 0;
        }
    }
    else if (object->m_worldSlot >= 0)
    {
        const int32_t slot = object->m_worldSlot;
        m_untrackedDrawing -= object->isDrawingTracked() ? 0 : 1;
        m_objects.removeAt(slot);
        if (slot < m_objects.getCount())
        {
            m_objects[slot]->m_worldSlot = slot;
            m_slotFacts[static_cast<size_t>(slot)] = m_slotFacts[static_cast<size_t>(m_objects.getCount())];
        }
        object->m_worldSlot = -1;
        unfileObject(object);
    }
    if (m_stopping)
    {
        m_removedWhileStopping.insert(object);
    }
    // A later object allocated at the same address must not be followed by the view.
    if (m_viewTarget == object)
    {
        m_viewTarget = nullptr;
    }
}

ObjectHandle WorldManager::issueHandle(Object* object)
{
    int32_t slot = 0;
    if (!m_freeHandles.empty())
    {
        slot = m_freeHandles.back();
        m_freeHandles.pop_back();
    }
    else
    {
        slot = static_cast<int32_t>(m_handles.size());
        m_handles.emplace_back();
    }
    HandleEntry& entry = m_handles[static_cast<size_t>(slot)];
    entry.object = object;
    return {slot, entry.generation};
}

void WorldManager::retireHandle(const ObjectHandle& handle)
{
    if (find(handle) == nullptr)
    {
        return;
    }
    HandleEntry& entry = m_handles[static_cast<size_t>(handle.slot)];
    entry.object = nullptr;
    // The slot's next object gets a new generation, so handles to this one stay dead.
    ++entry.generation;
    m_freeHandles.push_back(handle.slot);
}

Object* WorldManager::find(const ObjectHandle& handle) const
{
    if (handle.slot < 0 || static_cast<size_t>(handle.slot) >= m_handles.size())
    {
        return nullptr;
    }
    const HandleEntry& entry = m_handles[static_cast<size_t>(handle.slot)];
    return entry.generation == handle.generation ? entry.object : nullptr;
}

void WorldManager::refile(Object* object)
{
    if (!object->isSolid())
    {
        unfileObject(object);
        return;
    }
    int32_t firstX = 0;
    int32_t lastX = -1;
    int32_t firstY = 0;
    int32_t lastY = -1;
    const bool bucketed = bucketRange(object->getWorldBox(), firstX, lastX, firstY, lastY);
    if (bucketed && !object->m_unbucketed && firstX == object->m_bucketFirstX && lastX == object->m_bucketLastX &&
        firstY == object->m_bucketFirstY && lastY == object->m_bucketLastY)
    {
        return;
    }
    if (!bucketed && object->m_unbucketed)
    {
        return;
    }
    unfileObject(object);
    fileObject(object);
}

void WorldManager::noteMotion(const Object* object)
{
    m_slotFacts[static_cast<size_t>(object->m_worldSlot)].still = object->isStill();
}

void WorldManager::noteTracking(const Object* object, bool tracked)
{
    noteDrawing();
    if (object->m_worldSlot >= 0 && !m_slotsUnreliable)
    {
        m_untrackedDrawing += tracked ? -1 : 1;
    }
}

void WorldManager::noteListening(const Object* object)
{
    m_slotFacts[static_cast<size_t>(object->m_worldSlot)].ignoring = object->isIgnoringEvents();
}

void WorldManager::noteAltitude(const Object* object)
{
    m_slotFacts[static_cast<size_t>(object->m_worldSlot)].altitude = object->getAltitude();
}

void WorldManager::setBoundary(const Box& boundary)
{
    m_boundary = boundary;
    rebuildGrid();
}

void WorldManager::rebuildGrid()
{
    for (Object* object : m_objects)
    {
        unfileObject(object);
    }
    // Made anew, so buckets that a cleared level left large give their memory back.
    m_buckets = {};
    m_unbucketed = {};
    m_entries = 0;
    m_entriesHigh = 0;
    m_gridColumns = 0;
    m_gridRows = 0;
    const Box& b = m_boundary;
    if (isOrdinary(b) && b.width < 1e6f && b.height < 1e6f)
    {
        m_gridLeft = b.corner.x - GRID_MARGIN;
        m_gridTop = b.corner.y - GRID_MARGIN;
        m_bucketSize = FIRST_BUCKET_SIZE;
        const auto count = [&](float extent) { return static_cast<int64_t>(std::ceil(extent / m_bucketSize)) + 1; };
        while (count(b.width + 2.0f * GRID_MARGIN) * count(b.height + 2.0f * GRID_MARGIN) > MAX_BUCKETS)
        {
            m_bucketSize *= 2.0f;
        }
        m_gridColumns = static_cast<int32_t>(count(b.width + 2.0f * GRID_MARGIN));
        m_gridRows = static_cast<int32_t>(count(b.height + 2.0f * GRID_MARGIN));
        m_buckets.resize(static_cast<size_t>(m_gridColumns) * static_cast<size_t>(m_gridRows));
    }
    for (Object* object : m_objects)
    {
        fileObject(object);
    }
}

bool WorldManager::bucketRange(const Box& box, int32_t& firstX, int32_t& lastX, int32_t& firstY, int32_t& lastY) const
{
    if (m_gridColumns == 0 || !isOrdinary(box))
    {
        return false;
    }
    // Each bound goes to its bucket by the same rounding steps, so the order of bounds is kept:
    // boxes that overlap (closed extents) always share a bucket.
    const float x0 = std::floor((box.corner.x - m_gridLeft) / m_bucketSize);
    const float x1 = std::floor((box.corner.x + box.width - m_gridLeft) / m_bucketSize);
    const float y0 = std::floor((box.corner.y - m_gridTop) / m_bucketSize);
    const float y1 = std::floor((box.corner.y + box.height - m_gridTop) / m_bucketSize);
    if (x0 < 0.0f || y0 < 0.0f || x1 >= static_cast<float>(m_gridColumns) || y1 >= static_cast<float>(m_gridRows))
    {
        return false;
    }
    firstX = static_cast<int32_t>(x0);
    lastX = static_cast<int32_t>(x1);
    firstY = static_cast<int32_t>(y0);
    lastY = static_cast<int32_t>(y1);
    return int64_t{lastX - firstX + 1} * int64_t{lastY - firstY + 1} <= MAX_BUCKETS_PER_OBJECT;
}

std::vector<Object*>& WorldManager::bucket(int32_t x, int32_t y)
{
    return m_buckets[static_cast<size_t>(y) * static_cast<size_t>(m_gridColumns) + static_cast<size_t>(x)];
}

void WorldManager::fileObject(Object* object)
{
    if (!object->isSolid())
    {
        return;
    }
    int32_t firstX = 0;
    int32_t lastX = -1;
    int32_t firstY = 0;
    int32_t lastY = -1;
    if (!bucketRange(object->getWorldBox(), firstX, lastX, firstY, lastY))
    {
        m_unbucketed.push_back(object);
        object->m_unbucketed = true;
        return;
    }
    for (int32_t y = firstY; y <= lastY; ++y)
    {
        for (int32_t x = firstX; x <= lastX; ++x)
        {
            bucket(x, y).push_back(object);
            ++m_entries;
        }
    }
    m_entriesHigh = std::max(m_entriesHigh, m_entries);
    object->m_bucketFirstX = firstX;
    object->m_bucketLastX = lastX;
    object->m_bucketFirstY = firstY;
    object->m_bucketLastY = lastY;
}

void WorldManager::unfileObject(Object* object)
{
    for (int32_t y = object->m_bucketFirstY; y <= object->m_bucketLastY; ++y)
    {
        for (int32_t x = object->m_bucketFirstX; x <= object->m_bucketLastX; ++x)
        {
            takeOut(bucket(x, y), object);
            --m_entries;
        }
    }
    object->m_bucketFirstX = 0;
    object->m_bucketLastX = -1;
    object->m_bucketFirstY = 0;
    object->m_bucketLastY = -1;
    if (object->m_unbucketed)
    {
        takeOut(m_unbucketed, object);
        object->m_unbucketed = false;
    }
}

ObjectList WorldManager::objectsOfType(const std::string& typeName) const
{
    ObjectList found;
    for (Object* object : m_objects)
    {
        // The lengths first: most names differ there, and a match still needs every byte.
        if (object != nullptr && object->getTypeName().size() == typeName.size() && object->getTypeName() == typeName)
        {
            found.insert(object);
        }
    }
    return found;
}

void WorldManager::update()
{
    // The count is read afresh: objects made during the update are updated in the same call.
    for (int32_t i = 0; i != m_objects.getCount(); ++i)
    {
        // Its slot says the object would not change; while slots are not to be trusted, every
        // object is looked at.
        if (m_slotFacts[static_cast<size_t>(i)].still && !m_slotsUnreliable)
        {
            continue;
        }
        Object* object = m_objects[i];
        const Vector position = object->getPosition();
        const Vector direction = object->getDirection();
        const float speed = object->getSpeed();
        const Vector target(direction.x * speed + position.x, direction.y * speed + position.y);
        // A coordinate that is not a number counts as a change, as != says.
        if (target.x != position.x || target.y != position.y)
        {
            moveObject(object, target);
        }
        object->animate();
    }
    for (int32_t j = 0; j != m_deletions.getCount(); ++j)
    {
        delete m_deletions[j];
    }
    const bool deleted = !m_deletions.isEmpty();
    m_deletions.clear();
    ++m_removalRound;
    // Most of the grid emptied at once (a level cleared): its buckets give their memory back.
    if (deleted && m_entriesHigh > GRID_TRIM_ENTRIES && m_entries * 4 < m_entriesHigh)
    {
        rebuildGrid();
    }
    if (m_updateListener != nullptr)
    {
        m_updateListener->afterUpdate();
    }
}

int WorldManager::broadcast(const Event& event)
{
    const size_t frame = m_broadcasts.size();
    m_broadcasts.push_back({&m_objects, false});
    const int32_t count = m_objects.getCount();
    int sum = 0;
    for (int32_t i = 0; i < count; ++i)
    {
        // Read afresh each time: a handler's change to the list moves this broadcast to a copy,
        // whose slots have no bytes beside them, so its objects are asked themselves.
        const ObjectList* objects = m_broadcasts[frame].objects;
        const bool ignoring = objects == &m_objects && !m_slotsUnreliable ? m_slotFacts[static_cast<size_t>(i)].ignoring
                                                                          : (*objects)[i]->isIgnoringEvents();
        if (!ignoring)
        {
            sum += (*objects)[i]->handleEvent(event);
        }
    }
    if (m_broadcasts[frame].ownsSnapshot)
    {
        --m_snapshotsInUse;
    }
    m_broadcasts.pop_back();
    return sum;
}

void WorldManager::detachBroadcasts()
{
    if (m_broadcasts.empty() || m_broadcasts.back().objects != &m_objects)
    {
        return;
    }
    if (m_snapshotsInUse == m_snapshots.size())
    {
        m_snapshots.push_back(std::make_unique<ObjectList>());
    }
    ObjectList* snapshot = m_snapshots[m_snapshotsInUse].get();
    ++m_snapshotsInUse;
    *snapshot = m_objects;
    // Those still reading the live list are the innermost ones: all began since its last change.
    bool owner = true;
    for (Broadcast& broadcast : m_broadcasts)
    {
        if (broadcast.objects == &m_objects)
        {
            broadcast.objects = snapshot;
            broadcast.ownsSnapshot = owner;
            owner = false;
        }
    }
}

ObjectList WorldManager::collisionsAt(const Object* object, const Vector& where) const
{
    const Box moved = object->getWorldBoxAt(where);
    if (m_slotsUnreliable || m_gridColumns == 0 || !isOrdinary(moved))
    {
        return scanForCollisions(object, moved);
    }
    // The search box's buckets, clamped to the grid: whatever lies outside it is unbucketed.
    const auto clamp = [](float value, int32_t size)
    { return static_cast<int32_t>(std::max(0.0f, std::min(static_cast<float>(size - 1), value))); };
    const int32_t firstX = clamp(std::floor((moved.corner.x - m_gridLeft) / m_bucketSize), m_gridColumns);
    const int32_t lastX = clamp(std::floor((moved.corner.x + moved.width - m_gridLeft) / m_bucketSize), m_gridColumns);
    const int32_t firstY = clamp(std::floor((moved.corner.y - m_gridTop) / m_bucketSize), m_gridRows);
    const int32_t lastY = clamp(std::floor((moved.corner.y + moved.height - m_gridTop) / m_bucketSize), m_gridRows);
    ++m_searchMark;
    m_candidates.clear();
    const auto consider = [&](Object* other)
    {
        if (other->m_searchMark == m_searchMark)
        {
            return;
        }
        other->m_searchMark = m_searchMark;
        if (other != object && other->isSolid() && boxesOverlap(other->getWorldBox(), moved))
        {
            m_candidates.push_back(other);
        }
    };
    for (int32_t y = firstY; y <= lastY; ++y)
    {
        for (int32_t x = firstX; x <= lastX; ++x)
        {
            const std::vector<Object*>& objects =
                m_buckets[static_cast<size_t>(y) * static_cast<size_t>(m_gridColumns) + static_cast<size_t>(x)];
            for (Object* other : objects)
            {
                consider(other);
            }
        }
    }
    for (Object* other : m_unbucketed)
    {
        consider(other);
    }
    std::sort(m_candidates.begin(), m_candidates.end(),
              [](const Object* a, const Object* b) { return a->m_worldSlot < b->m_worldSlot; });
    ObjectList hits;
    for (Object* hit : m_candidates)
    {
        hits.insert(hit);
    }
    return hits;
}

ObjectList WorldManager::scanForCollisions(const Object* object, const Box& moved) const
{
    ObjectList hits;
    for (Object* other : m_objects)
    {
        if (other == object || !other->isSolid())
        {
            continue;
        }
        if (boxesOverlap(other->getWorldBox(), moved))
        {
            hits.insert(other);
        }
    }
    return hits;
}

int WorldManager::moveObject(Object* object, const Vector& where)
{
    if (object->isSolid())
    {
        const ObjectList hits = collisionsAt(object, where);
        bool refused = false;
        for (Object* hit : hits)
        {
            const EventCollision collision(object, hit, where);
            object->handleEvent(collision);
            hit->handleEvent(collision);
            // Read afresh: a handler may have changed either solidity.
            if (object->getSolidity() == Solidity::Blocking && hit->getSolidity() == Solidity::Blocking)
            {
                refused = true;
            }
        }
        if (refused)
        {
            return -1;
        }
    }
    const Box before = object->getWorldBox();
    object->setPosition(where);
    if (boxesOverlap(before, m_boundary) && !boxesOverlap(object->getWorldBox(), m_boundary))
    {
        object->handleEvent(EventOut());
    }
    if (m_viewTarget == object)
    {
        setViewPosition(object->getPosition());
    }
    return 0;
}

void WorldManager::scheduleRemoval(Object* object)
{
    if (object == nullptr)
    {
        if (!m_deletions.contains(object))
        {
            m_deletions.insert(object);
        }
        return;
    }
    // A level's end schedules all its tiles at once: a search of the list for each would take
    // the square of their number.
    if (object->m_removalRound != m_removalRound && m_deletions.insert(object))
    {
        object->m_removalRound = m_removalRound;
    }
}

void WorldManager::setViewPosition(const Vector& where)
{
    const float w = m_view.width;
    const float h = m_view.height;
    const Box& b = m_boundary;
    const Vector before = m_view.corner;
    // The minimum comes last: a view larger than the boundary ends on the boundary's far edge.
    m_view.corner.x = std::min(b.corner.x + b.width - w, std::max(b.corner.x, where.x - w * 0.5f));
    m_view.corner.y = std::min(b.corner.y + b.height - h, std::max(b.corner.y, where.y - h * 0.5f));
    // Compared as the display's sums would see them: a not-a-number corner always counts.
    if (!(m_view.corner.x == before.x && m_view.corner.y == before.y))
    {
        noteDrawing();
    }
}

void WorldManager::setViewTarget(Object* object)
{
    if (object == nullptr)
    {
        m_viewTarget = nullptr;
        return;
    }
    if (!m_objects.contains(object))
    {
        return;
    }
    m_viewTarget = object;
    setViewPosition(object->getPosition());
}

} // namespace zv
