#pragma once
// The run of a report: raises its handlers in data order and lays each
// section instance out once, onto pages (a top-level report) or into one
// block of unbounded height (a subreport). Used by Report; not for layouts.
#include "platform/report/page_model.h"
#include "platform/report/page_rows.h"
#include "platform/report/page_space.h"
#include "platform/report/side_room.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace kelvora::report {

class Report;
class Section;
enum class Orientation;
class TextBox;
struct FormatInfo;

// Items laid out relative to the block's top-left corner.
struct Block {
    std::vector<TextItem> texts;
    std::vector<LineItem> lines;
    std::vector<BoxItem> boxes;
    int height = 0;
    // Heights (ascending, inside the block) where it may be split between
    // pages: the starts of a subreport's rows.
    std::vector<int> breaks;
};

class ReportRunner {
public:
    // `orientation`, when set, takes the place of the page settings' one.
    // `pageStarted`, when set, hears the count of pages each time one begins.
    static PageModel runPaged(Report& report, TwipSize portraitPaper, std::optional<Orientation> orientation = {},
                              std::function<void(int)> pageStarted = {});
    static Block runBlock(Report& report, int width, int pageNumber, const std::shared_ptr<ItemTables>& tables);

private:
    ReportRunner(Report& report, bool paged);
    void run();

    void placeBody(Section& section, FormatInfo info, int levels, int row, bool detail);
    std::optional<Block> formatInstance(Section& section, FormatInfo info, int row);
    Block layout(Section& section);
    const std::vector<SideRoom>& sideRoomsOf(const Section& section, std::vector<SideBox>& boxes, double period);
    void placeFlow(Block block, int levels, int row, bool content);
    void placeColumn(Block block, int columns, int levels, int row);
    void append(Block& block, int x, int y, int clipBottom);
    void startPage(int levels, int row);
    void notePlaced();
    std::string rowKey(int row) const;
    void finishPage();
    void breakPage(int levels, int row);

    void setRow(int row);
    void bind(Section& section, int row);
    void collectSummaries();
    void resetSummaries(int fromLevel);
    void accumulate(int row);
    std::vector<int> groupFieldIndexes() const;
    int pageNumber() const;

    Report& r_;
    bool paged_;
    std::shared_ptr<ItemTables> tables_;
    std::function<void(int)> pageStarted_;
    TwipSize paper_;
    std::optional<Orientation> orientation_;
    int left_ = 0;
    int width_ = 0;
    PageModel model_;
    Block block_;
    PageSpace space_;
    bool pendingBreak_ = false;
    int column_ = 0;
    int rowTop_ = 0;
    int rowBottom_ = 0;
    int lastRow_ = -1;
    std::optional<PageRow> placing_;
    PageKeeper keeper_;   // the detail or footer row being placed
    int blockPageNumber_ = 1;
    bool hasRows_ = false;
    int rowCount_ = 0;
    std::vector<Section*> headers_;
    std::vector<Section*> footers_;

    struct Summary {
        TextBox* box;
        int level;        // -1: the whole run
        int field;
        double sum = 0;
        long long count = 0;
    };
    std::vector<Summary> summaries_;
    std::unordered_map<const TextBox*, std::size_t> summaryOf_;

    struct SideRooms {
        std::vector<SideBox> boxes;
        double period = 0;
        std::vector<SideRoom> rooms;
    };
    std::unordered_map<const Section*, SideRooms> sideRooms_;
    std::vector<SideBox> sideBoxes_;   // the boxes of the instance being laid out
};

}  // namespace kelvora::report
