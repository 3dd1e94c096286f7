#pragma once

#include "cache/impl/LogCacheable.h"
#include "ui/panel/JobPanel.h"

namespace model {
class FrameItem;
class InstanceItem;
}  // namespace model
namespace ui::widget {
class BookmarkText;
}

namespace ui::panel {

class JobHistoryPanel;

// The standard output and standard error panes. Instance form: the instance's whole log
// (instance 0 without an item), read on the pool, the newest request of a pane winning. Frame
// form: the frame's part of the log of the instance that ran it last, read at once. What they
// show follows the selection alone, whichever dock is in front: the job (its first instance),
// then a frame or an instance of it. Each pane remembers where its text came from, so a refresh
// reads the same again.
class LogPanes : public JobPanel {
  Q_OBJECT

 public:
  LogPanes(const JobSelection& selection, const JobHistoryPanel& history,
           widget::BookmarkText* stdoutPane, widget::BookmarkText* stderrPane);

  // The job's first instance in each pane that shows; a hidden one is filled when it shows.
  // The job shown read again keeps the frame or the instance chosen of it; no job empties both.
  void showJob(const std::shared_ptr<type::KilnJob>& job) override;
  void fill(const std::shared_ptr<type::KilnJob>& job,
            const std::shared_ptr<model::InstanceItem>& instanceItem, cache::impl::LogType logType,
            widget::BookmarkText* pane);
  void fill(const std::shared_ptr<type::KilnJob>& job,
            const std::shared_ptr<model::FrameItem>& frameItem, cache::impl::LogType logType,
            widget::BookmarkText* pane);
  // Both panes for the frame or the instance, then scrolled to the end where they show.
  void showFrame(const std::shared_ptr<type::KilnJob>& job,
                 const std::shared_ptr<model::FrameItem>& frameItem);
  void showInstance(const std::shared_ptr<type::KilnJob>& job,
                    const std::shared_ptr<model::InstanceItem>& instanceItem);
  // The stream's pane again from the recorded origin; nothing without one.
  void refresh(cache::impl::LogType logType);
  // Fills the stream's pane for the job selected while it was hidden, unless a frame or an
  // instance of it was chosen since.
  void showPending(cache::impl::LogType logType);
  void seekToTop();

  void setOrigin(const std::shared_ptr<type::KilnJob>& job,
                 const std::shared_ptr<model::FrameItem>& frameItem);
  void setOrigin(const std::shared_ptr<type::KilnJob>& job,
                 const std::shared_ptr<model::InstanceItem>& instanceItem);
  const std::shared_ptr<type::KilnJob>& originJob() const { return _originJob; }
  const std::shared_ptr<model::InstanceItem>& originInstance() const { return _originInstance; }
  const std::shared_ptr<model::FrameItem>& originFrame() const { return _originFrame; }
  // The stream's pane waits to show the selection; cleared by any fill of the pane.
  bool pending(cache::impl::LogType logType) const;
  widget::BookmarkText* pane(cache::impl::LogType logType) const;

 signals:
  // An instance-form read reached the stream's pane.
  void stdoutRead(QList<QString> lines);
  void stderrRead(QList<QString> lines);

 private:
  void scrollShownToBottom();

  const JobHistoryPanel& _history;
  widget::BookmarkText* _stdout;
  widget::BookmarkText* _stderr;
  // The job the panes follow, and whether a frame or an instance of it was chosen since.
  std::shared_ptr<type::KilnJob> _job;
  bool _partChosen = false;
  // Per stream: the pane was hidden when the job's selection reached it.
  bool _pending[2] = {false, false};
  std::shared_ptr<type::KilnJob> _originJob;
  std::shared_ptr<model::InstanceItem> _originInstance;
  std::shared_ptr<model::FrameItem> _originFrame;
  // Per stream, the number of the last fill asked for: an older result is dropped.
  quint64 _requests[2] = {0, 0};
};

}  // namespace ui::panel
