// The viewable-region manager: which regions of the level the camera can see and must therefore be
// streamed in. The application owns the one instance, made at its Init and deleted at its
// Shutdown.
// PENDING(ViewableRegionMgr): the regions and their visibility tests; only the object exists.
#pragma once

class ViewableRegionMgr {
 public:
  ViewableRegionMgr() = default;
  ~ViewableRegionMgr() = default;
  ViewableRegionMgr(const ViewableRegionMgr&) = delete;
  ViewableRegionMgr& operator=(const ViewableRegionMgr&) = delete;
};
