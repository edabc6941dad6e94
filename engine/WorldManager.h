// SPDX-License-Identifier: MIT
#pragma once

#include "Box.h"
#include "Manager.h"
#include "Object.h"
#include "ObjectHandle.h"
#include "ObjectList.h"
#include "Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace zv
{

class Event;

// Told when an update has ended: every object moved and the removed ones deleted. A game keeps
// what the step left (a digest of a run, say) here, where nothing of the next step has happened.
class UpdateListener
{
public:
    virtual ~UpdateListener() = default;
    virtual void afterUpdate() = 0;
};

// Owns every live object and the world's geometry: moves, collides, removes and keeps the view.
class WorldManager : public Manager
{
public:
    static WorldManager& instance();
    ~WorldManager() override;

    // Deletes every live object and forgets pending removals.
    void stop() override;

    // Called by Object's constructor and destructor.
    void addObject(Object* object);
    void removeObject(Object* object);
    // Called by Object when its world box or solidity changed while it is in the world.
    void refile(Object* object);
    // Called by Object's constructor and destructor: a handle lives as long as its object,
    // whether or not the object list had room for it.
    ObjectHandle issueHandle(Object* object);
    void retireHandle(const ObjectHandle& handle);
    // The object the handle names, or nullptr once it has been destroyed (or for a handle that
    // never named one).
    Object* find(const ObjectHandle& handle) const;
    // Called by Object when its speed, direction, place or animation changed while it is in the world.
    void noteMotion(const Object* object);
    // Called by Object when its altitude changed while it is in the world.
    void noteAltitude(const Object* object);
    // Called by Object when something it draws changed, and when its drawing became tracked or
    // untracked (see Object::isDrawingTracked).
    void noteDrawing() { ++m_drawingVersion; }
    void noteTracking(const Object* object, bool tracked);
    // Called by Object when it starts or stops ignoring events while it is in the world.
    void noteListening(const Object* object);
    // Changes with every change that can change what the objects draw: an object made or gone,
    // one's place, box, sprite, frame or altitude, the view, or an object's own report.
    uint64_t getDrawingVersion() const { return m_drawingVersion; }
    // Whether any live object draws what the world does not hear change.
    bool hasUntrackedDrawing() const { return m_untrackedDrawing != 0 || m_slotsUnreliable; }

    const ObjectList& getObjects() const { return m_objects; }
    // The altitude of the object in slot i of the list (below its count), kept beside the list so
    // that the draw pass's sweep of each altitude need not visit every object.
    int32_t getSlotAltitude(int32_t i) const
    {
        return m_slotsUnreliable ? m_objects[i]->getAltitude() : m_slotFacts[static_cast<size_t>(i)].altitude;
    }
    const ObjectList& getDeletions() const { return m_deletions; }
    ObjectList objectsOfType(const std::string& typeName) const;

    // One step: moves and animates every object, then deletes those scheduled for removal, then
    // tells the update listener.
    void update();
    // listener: borrowed, nullptr for none; whoever sets it clears it before it goes.
    void setUpdateListener(UpdateListener* listener) { m_updateListener = listener; }
    const UpdateListener* getUpdateListener() const { return m_updateListener; }
    // Hands event to the live objects as they were when it began, in list order; the sum of
    // their results. Objects made during the broadcast miss it.
    int broadcast(const Event& event);
    // The solid objects (blocking or touching) that object would meet at where.
    ObjectList collisionsAt(const Object* object, const Vector& where) const;
    // 0 when moved, -1 when a blocking object refused the move.
    int moveObject(Object* object, const Vector& where);
    // The object stays live until the end of the next update; scheduling twice deletes once.
    void scheduleRemoval(Object* object);

    const Box& getBoundary() const { return m_boundary; }
    // The grid of solid objects is laid over the new boundary.
    void setBoundary(const Box& boundary);
    const Box& getView() const { return m_view; }
    void setView(const Box& view)
    {
        m_view = view;
        noteDrawing();
    }
    // Centres the view on where, held inside the boundary.
    void setViewPosition(const Vector& where);
    // nullptr stops following; an object not in the world changes nothing.
    void setViewTarget(Object* object);
    const Object* getViewTarget() const { return m_viewTarget; }

private:
    WorldManager();

    // The solid objects are filed in a uniform grid of square buckets over the boundary, so a
    // collision search looks only at those near the place; what the grid cannot hold (outside it,
    // too large, or not a number) is searched every time. Hits are put in list order, so the
    // search finds what a scan of the list would, in the same order.
    void fileObject(Object* object);
    void unfileObject(Object* object);
    void rebuildGrid();
    bool bucketRange(const Box& box, int32_t& firstX, int32_t& lastX, int32_t& firstY, int32_t& lastY) const;
    std::vector<Object*>& bucket(int32_t x, int32_t y);
    ObjectList scanForCollisions(const Object* object, const Box& moved) const;
    // Called before the live list changes: broadcasts still reading it go on with a copy of it.
    void detachBroadcasts();

    // One entry per handle slot: the object holding it (null when free) and the slot's generation.
    struct HandleEntry
    {
        Object* object = nullptr;
        uint32_t generation = 0;
    };

    ObjectList m_objects;
    ObjectList m_deletions;
    // Grows only to the most objects alive at once; freed slots are taken again first.
    std::vector<HandleEntry> m_handles;
    std::vector<int32_t> m_freeHandles;
    Box m_boundary;
    Box m_view;
    Object* m_viewTarget = nullptr;             // borrowed; cleared when it leaves the world
    UpdateListener* m_updateListener = nullptr; // borrowed

    float m_gridLeft = 0.0f;   // cells
    float m_gridTop = 0.0f;    // cells
    float m_bucketSize = 4.0f; // cells, a power of two
    int32_t m_gridColumns = 0; // buckets
    int32_t m_gridRows = 0;    // buckets
    std::vector<std::vector<Object*>> m_buckets;
    std::vector<Object*> m_unbucketed;
    int64_t m_entries = 0;     // objects in buckets, counted once per bucket
    int64_t m_entriesHigh = 0; // the most since the grid was last made
    // An object was added twice: slots no longer say where an object is, so searches scan.
    bool m_slotsUnreliable = false;
    // What the per-step and per-frame sweeps ask of each slot's object, kept beside the list so
    // that they need not read the object: whether it is still (Object::isStill: update() passes
    // it over; most of a level's objects are tiles at rest), whether it ignores every event
    // (broadcasts reading the live list pass it over), and its altitude (the draw pass's sweeps).
    struct SlotFacts
    {
        int32_t altitude = 0;
        bool still = false;
        bool ignoring = false;
    };
    std::vector<SlotFacts> m_slotFacts = std::vector<SlotFacts>(static_cast<size_t>(MAX_OBJECTS));
    uint64_t m_drawingVersion = 0;
    int32_t m_untrackedDrawing = 0; // live objects whose drawing is not tracked
    // Each emptying of the removal list starts a round; an object scheduled in the current
    // round is in the list, so scheduling it again needs no search of the list.
    uint64_t m_removalRound = 1;
    bool m_stopping = false;
    std::unordered_set<const Object*> m_removedWhileStopping;
    mutable uint32_t m_searchMark = 0;
    mutable std::vector<Object*> m_candidates; // a search's scratch list, kept to spare allocations

    // A broadcast works on the list as it was when it began. It reads the live list until that
    // changes, which few broadcasts see: the first change copies the list as it still is for
    // every broadcast then reading it, so a step copies nothing. Nested broadcasts stack up.
    struct Broadcast
    {
        const ObjectList* objects = nullptr; // the live list or a snapshot
        bool ownsSnapshot = false;           // the outermost of those that share it gives it back
    };
    std::vector<Broadcast> m_broadcasts;
    std::vector<std::unique_ptr<ObjectList>> m_snapshots; // kept for the next broadcast that needs one
    size_t m_snapshotsInUse = 0;
};

} // namespace zv
