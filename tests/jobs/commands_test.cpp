// The command-line host, from drawings to cut files.

#include "commands.h"

#include <csignal>
#include <regex>
#include <sstream>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "cutups/remnant_plate.h"
#include "definition/parts_writer.h"
#include "english_locale.h"
#include "job_file.h"
#include "model/messages.h"
#include "platform/base/files.h"
#include "platform/base/text.h"
#include "support/different_parts.h"
#include "support/drawing_text.h"
#include "support/geos_oracle.h"
#include "support/nesting_job.h"
#include "support/temp_folder.h"

namespace sheetnest {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using TArguments = std::vector<std::string>;

/// A terminal at which Ctrl-C is pressed as soon as it shows the awaited words, by default those of a layout.
class TImpatientTerminal : public std::stringbuf {
 public:
  explicit TImpatientTerminal(std::string awaited = "parts placed") : FAwaited(std::move(awaited)) {}

 protected:
  // The stream calls this on every flush. The search covers all text so far, so the words may
  // arrive in pieces. The signal is raised once, and its handler runs before raise returns, so the
  // command must have installed its own by then.
  int sync() override {
    if (!FPressed && str().find(FAwaited) != std::string::npos) FPressed = std::raise(SIGINT) == 0;
    return 0;
  }

 private:
  std::string FAwaited;
  bool FPressed = false;
};

class Commands : public testing::Test {
 protected:
  // Empties both streams first, so that a check sees only what this run has written.
  TExitCode Run(const TArguments& arguments) {
    out.str({});
    err.str({});
    return RunCommand(arguments, {out, err});
  }

  // Puts the common options in front of the caller's own. With a time of 0 a test does not wait
  // for a search, and the output goes to the folder from which Summary and Job read.
  TExitCode Nest(TArguments arguments) {
    arguments.insert(arguments.begin(), {"nest", "--time", "0", "--out", result.Path()});
    return Run(arguments);
  }

  // Drawing again under a used name replaces the earlier file, which lets a loop reuse one name.
  std::string Draw(const std::string& name, const std::string& entities) {
    WriteFile(inputs.File(name), TDrawingText{entities}.Bytes());
    return inputs.File(name);
  }

  static TArguments ExampleParts() {
    // The paths are made absolute from the source folder, so the test does not depend on the
    // working directory.
    const std::string examples = SHEETNEST_SOURCE_DIR "/examples/";
    TArguments parts;
    for (const std::string& line : SplitLines(ReadFile(examples + "parts.txt"))) parts.push_back(examples + line);
    return parts;
  }

  [[nodiscard]] TJson Summary() const { return ParseJson(ReadFile(result.File("summary.json"))); }
  [[nodiscard]] std::shared_ptr<TCADNestDocument> Job() const { return LoadJob(result.File("job.xml")); }

  // Compares the files byte by byte, except for job.xml, which only has to exist in both folders.
  // Comparing inside EXPECT_TRUE keeps whole file contents out of a failure message.
  void ExpectSameCutFiles(const TTempFolder& other) const {
    EXPECT_EQ(other.Names(), result.Names());
    for (const std::string& name : result.Names()) {
      if (name != "job.xml") {
        EXPECT_TRUE(ReadFile(other.File(name)) == ReadFile(result.File(name))) << name;
      }
    }
  }

  TTempFolder inputs;
  TTempFolder result;
  std::ostringstream out;
  std::ostringstream err;
  // Must stand after inputs, because Draw writes into that folder while the fixture is being
  // built.
  std::string square = Draw("square.dxf", DxfRectLines({0, 0, 100, 100}) + DxfCircle({50, 50}, 10));
};

TEST_F(Commands, TheExampleJobIsSoundAndComesOutTheSameWhenRunAgainOrExported) {
  for (const TArguments& options : {TArguments{}, {"--coedge", "--mirror", "--gap", "3.5", "--margin", "0"}}) {
    TArguments arguments = ExampleParts();
    arguments.insert(arguments.end(), {"--plate", "2000x1000"});
    arguments.insert(arguments.end(), options.begin(), options.end());
    ASSERT_EQ(Nest(arguments), TExitCode::Complete) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_THAT(out.str(), AllOf(HasSubstr("sheet-1.dxf"), HasSubstr("136 of 136 parts placed")));
    EXPECT_THAT(LayoutFaults(*Job()), IsEmpty());

    const TTempFolder exported;
    // The export is made from the first run's job, and its folder is kept as the reference. The
    // second nesting run is then compared with it too, so one copy proves both that exporting and
    // that repeating give the same files.
    ASSERT_EQ(Run({"export", result.File("job.xml"), "--out", exported.Path()}), TExitCode::Complete) << err.str();
    ExpectSameCutFiles(exported);
    ASSERT_EQ(Nest(arguments), TExitCode::Complete);
    ExpectSameCutFiles(exported);
  }
}

TEST_F(Commands, CommonEdgesSaveThirtyPercentOfTheCutOnSixtyRectangles) {
  const std::string part = Draw("rect.dxf", DxfRectLines({0, 0, 200, 100})) + ":60";
  ASSERT_EQ(Nest({part, "--plate", "2500x1250", "--coedge"}), TExitCode::Complete) << err.str();
  const auto job = Job();
  TVPolyline2DList strokes;
  for (const TLABPolyline& stroke : job->GetNestResults().GetResult(0).CalcCutPaths()) {
    strokes.push_back(stroke.Sample(0.01));
  }
  const TGeosShape cuts = TGeosShape::Lines(strokes);
  // Cut singly, 60 rectangles with an outline of 600 each would need 36,000 mm; 0.7 of that is
  // 25,200.
  EXPECT_LE(cuts.Length(), 0.7 * 60 * 600);
  // The union counts a stretch once however often it is cut, so equal lengths mean that nothing is
  // cut twice.
  EXPECT_NEAR(cuts.UnionLength(0.001), cuts.Length(), 0.1);
  // A face enclosed by the cuts counts as a part if both its area and its outer contour match a
  // 200 x 100 rectangle. Finding 60 of them shows that sharing edges has left every part fully cut
  // out.
  const auto is_part = [](const TVHPolygon& face) {
    return FloatEquals(face.Area(), 200 * 100, 1) && FloatEquals(face.front().Length(), 600, 0.01);
  };
  EXPECT_EQ(std::ranges::count_if(cuts.Faces(0.001), is_part), 60);
}

TEST_F(Commands, UnequalPartsThatTouchWithoutAGapShareTheirCuts) {
  ASSERT_EQ(Nest({Draw("wide.dxf", DxfRectLines({0, 0, 200, 100})), Draw("narrow.dxf", DxfRectLines({0, 0, 120, 100})),
                  "--plate", "400x110", "--gap", "0", "--coedge"}),
            TExitCode::Complete)
      << err.str();
  const auto job = Job();
  double length = 0;
  for (const TLABPolyline& stroke : job->GetNestResults().GetResult(0).CalcCutPaths()) length += stroke.CurveLength();
  // The outlines measure 600 and 440, and the side of 100 where the two touch is cut once instead
  // of twice.
  EXPECT_NEAR(length, 600 + 440 - 100, 0.01);
}

TEST_F(Commands, TheOptionsReachTheJobAndTheSummaryCountsEverySheet) {
  // The first plate leaves 221 - 14 = 207 by 114 - 14 = 100, which is exactly two squares of 100
  // with a gap of 7. Its two copies take four squares, and the fifth goes to the second plate. The
  // options stand before and after the part, as their order must not matter.
  ASSERT_EQ(Nest({"--plate", "221x114:2", square + ":5", "--plate", "500x500", "--gap", "7", "--margin", "7",
                  "--rotations", "1"}),
            TExitCode::Complete);
  // The hole is not counted as used: two squares of 10,000 - 314.16 on 221 x 114 give 76.9
  // percent.
  EXPECT_EQ(Summary(), ParseJson(R"({"wanted": 5, "placed": 5, "sheets": [
    {"file": "sheet-1.dxf", "amount": 2, "parts": 2, "utilization": 76.9},
    {"file": "sheet-2.dxf", "amount": 1, "parts": 1, "utilization": 3.9}]})"));
  const auto job = Job();
  EXPECT_EQ(job->GetNestParts().GetPart(0).GetPartParam().GapDist, 7);
  EXPECT_EQ(job->GetNestParts().GetPart(0).GetPartParam().RotCount, 1);
  // The margin of 7 and the full usable width and height show in the result: 7 + 207 = 214 and 7 +
  // 100 = 107.
  EXPECT_TRUE(job->GetNestResults().GetResult(0).GetResultRect().Equals({7, 7, 214, 107}, 0.01));
}

TEST_F(Commands, APartFileIsNestedOntoARemnantsDrawing) {
  const auto library = New<TCADNestDocument>();
  AddDiscPart(*library, 20, 3);
  const std::string discs = TNestPartsWriter(*library).SaveToFile(inputs.File("discs.prts"), true);
  // A ring with a label and a centre line. Only the two circles may become part of the plate, as
  // the shape count below checks.
  const std::string remnant =
      Draw("offcut.dxf", DxfCircle({900, 900}, 150) + DxfCircle({900, 900}, 60) + DxfText({0, 0}, "S235") +
                             DxfLine({700, 900}, {1100, 900}, "6|CENTER|"));
  ASSERT_EQ(Nest({discs + ":10", "--plate", remnant + ":2"}), TExitCode::Complete) << err.str();
  // The count on the command line multiplies the amount in the part file: 10 times 3.
  EXPECT_EQ(Summary()["placed"], 30);
  EXPECT_EQ(Job()->GetNestPlates().GetPlate(0).GetShapes().GetCount(), 2);
  EXPECT_THAT(LayoutFaults(*Job()), IsEmpty());
}

TEST_F(Commands, ARemnantThatASheetHasSavedIsNestedOn) {
  const auto earlier = New<TCADNestDocument>();
  TWyxNestResult& sheet = AddSheet(*earlier);
  // The cut that parts the remnant from the sheet. It is open, so the region is given separately
  // as a closed outline that repeats its first point.
  const auto line = New<TWyxLwPolyline>(TVPolyline2D{{700, 0}, {700, 380}, {400, 380}, {400, 500}});
  sheet.GetShapes().Add(line);
  TRemnantPlateBound& region = sheet.GetRemnantPlateManager().AddRemnantPlateBound();
  region.InitBoundShape({{700, 0}, {1000, 0}, {1000, 500}, {400, 500}, {400, 380}, {700, 380}, {700, 0}});
  region.AddRemnantLine(line);
  sheet.GetShapes().Add(region.AddRemnantText(New<TWyxText>("R-17", TPoint2D{800, 200}).get(), *earlier));
  // The name is given without an extension; the file is then read as rest.rmvt.
  ASSERT_TRUE(region.SavePlateBound(inputs.File("rest")));

  // Two columns of four in the body, and three more in the arm.
  EXPECT_EQ(Nest({square + ":20", "--plate", inputs.File("rest.rmvt:1")}), TExitCode::Incomplete) << err.str();
  EXPECT_GE(Summary()["placed"], 10);
  const auto job = Job();
  // The body of 300 x 500 and the arm of 300 x 120 make 186,000. The sign of the area depends on
  // the direction of the outline, hence the absolute value.
  EXPECT_NEAR(std::abs(job->GetNestPlates().GetPlate(0).GetShapes()[0].GetShape().Area()), 186'000, 1e-6);
  EXPECT_THAT(LayoutFaults(*job), IsEmpty());
}

TEST_F(Commands, WhatWouldBeCutButHardlyMeantIsPointedOut) {
  const std::string lid = DxfRectLines({0, 0, 100, 50});
  // A frame with an opening of 80 x 30. What is drawn inside the opening lies on no material: text
  // there runs off the part, and circles there become parts of their own.
  const std::string window = lid + DxfRectLines({10, 10, 90, 40});
  // The arc in the second case runs from 0 to 357 degrees with radius 20 around 50, 25, so its gap
  // is reported at 70, 25. The last case must stay silent: a mark that overruns by 0.5, a bend
  // line that overruns by 9 and a frame drawn twice are all accepted.
  const std::pair<std::string, std::string> cases[] = {
      {lid + DxfLine({50, 0}, {50, 50}), "an open line inside a part will be cut"},
      {lid + "0|ARC|10|50|20|25|40|20|50|0|51|357|", "(at 70.0, 25.0 mm)"},
      {DxfLines({{0.3, 0}, {100, 0}, {100, 50}, {0, 50}, {0, 0}}), "does not quite close"},
      {DxfLines({{-1, 0}, {100, 0}, {100, 50}, {0, 50}, {0, -1}}), "cut as drawn outside its part (at -1.0, 0.0 mm)"},
      {DxfLine({-1, 0}, {101, 0}) + DxfLine({100, -1}, {100, 51}) + DxfLine({101, 50}, {-1, 50}) +
           DxfLine({0, 51}, {0, -1}),
       "cut as drawn outside its part"},
      {lid + DxfLines({{10, 10}, {40, 40}, {40, 10}, {10, 40}, {10, 10}}), "a hole crosses itself"},
      {lid + DxfLine({50, 25}, {150, 25}, "8|MARK|"), "marking runs off its part"},
      {window + DxfText({20, 20}, "A"), "marking runs off its part"},
      {lid + DxfText({92, 25}, "LONG LABEL"), "may land on another (at 92.0, 25.0 mm)"},
      {window + DxfCircle({30, 25}, 5) + DxfCircle({60, 25}, 5), "a part of its own"},
      {window + DxfLine({5, 0}, {5, 50.5}, "8|MARK|") + DxfLine({50, -9}, {50, 59}, "8|BEND|") + lid, ""},
  };
  for (const auto& [entities, warning] : cases) {
    // A warning does not alter the exit code, since the part is still placed.
    EXPECT_EQ(Nest({Draw("lid.dxf", entities), "--plate", "500x500"}), TExitCode::Complete) << warning;
    if (warning.empty()) {
      EXPECT_EQ(err.str(), "");
    } else {
      // Exactly one line is expected, so a drawing may not set off a second warning beside the one
      // it is meant for.
      EXPECT_THAT(SplitLines(Trim(err.str())), testing::ElementsAre(AllOf(HasSubstr("lid.dxf"), HasSubstr(warning))));
    }
  }
}

TEST_F(Commands, ASquareDrawnAsTwoHalvesThatOvershootTheirCornersIsCutWhole) {
  // Two open polylines, one over the right and bottom sides, the other over the left and top. Each
  // runs 0.5 past the corners at both of its ends, so the four overshoots cross instead of
  // meeting.
  const std::string halves = "0|LWPOLYLINE|90|3|70|0|10|100|20|100.5|10|100|20|0|10|-0.5|20|0|" +
                             std::string("0|LWPOLYLINE|90|3|70|0|10|0|20|-0.5|10|0|20|100|10|100.5|20|100|");
  ASSERT_EQ(Nest({Draw("halves.dxf", halves + DxfCircle({50, 50}, 10)), "--plate", "500x500"}), TExitCode::Complete);
  const auto job = Job();
  const std::vector<TWyxNestedPart*> placed = job->GetNestResults().GetResult(0).GetNestedParts();
  ASSERT_EQ(placed.size(), 1U);
  double cut = 0;
  for (const auto& shape : placed[0]->GetShapes()) {
    // Shapes that are not curves, and curves on a port that is not cut, do not count towards the
    // length.
    const auto* curve = As<TWyxCurve>(shape);
    if (curve && !IsUncutPort(curve->GetChannelPort())) cut += curve->GetCurveLength();
  }
  // Four sides of 100, four overshoots of 0.5, and the hole of radius 10 with its circumference of
  // 20 pi.
  EXPECT_NEAR(cut, 400 + 4 * 0.5 + 20 * kPi, 1e-6);
}

TEST_F(Commands, SidesThatRunOnPastTheirCornersCutIntoNoNeighbour) {
  // Four separate lines, each 1 mm too long at both ends.
  const std::string lines = Draw("lines.dxf", DxfLine({-1, 0}, {101, 0}) + DxfLine({100, -1}, {100, 61}) +
                                                  DxfLine({101, 60}, {-1, 60}) + DxfLine({0, 61}, {0, -1}));
  // The same rectangle as a single polyline that runs from -1, 0 to 0, -1 and so crosses itself at
  // the origin.
  const std::string crossed =
      Draw("crossed.dxf", "0|LWPOLYLINE|90|5|70|0|10|-1|20|0|10|100|20|0|10|100|20|60|10|0|20|60|10|0|20|-1|");
  // Both gaps are smaller than the overrun of 1 mm, so a layout that knew only the closed contours
  // could let the tails cut into a neighbour.
  for (const char* gap : {"0", "0.5"}) {
    ASSERT_EQ(Nest({lines + ":20", crossed + ":20", "--plate", "1000x500", "--gap", gap, "--margin", "0"}),
              TExitCode::Complete)
        << err.str();
    EXPECT_THAT(LayoutFaults(*Job()), IsEmpty()) << gap;
  }
}

TEST_F(Commands, WhatIsRefusedOrDoesNotFitIsNamedAndTheRestIsPlaced) {
  const std::string huge = Draw("huge.dxf", DxfRectLines({0, 0, 900, 900}));
  // A good square beside an open outline that starts at 99, 0, which is the place the message has
  // to name.
  const std::string half = Draw("half.dxf", DxfRectLines({0, 0, 50, 50}) + DxfLines({{99, 0}, {150, 0}, {150, 50}}));
  // The file breaks off in the middle of an entity name.
  WriteFile(inputs.File("torn.dxf"), "0\nSECTION\n2\nENTITIES\n0\nCIRC");
  struct TCase {
    TArguments Parts;
    std::string Named;
    int Wanted;
    int Placed;
  };
  // The plate of 220 x 220 is there once and holds four squares, so two of six are left over. An
  // unreadable file or a left-out contour does not add to the wanted count, but still makes the
  // run incomplete. Even with nothing placed a summary is written.
  for (const TCase& c :
       {TCase{{square, huge + ":2"}, "huge (900.0 x 900.0 mm): 2 of 2 not placed", 3, 1},
        {{square + ":6"}, "square (100.0 x 100.0 mm): 2 of 6 not placed", 6, 4},
        {{huge}, "huge", 1, 0},
        {{half}, "half.dxf: what has an open or crossing contour was left out (at 99.0, 0.0 mm)", 1, 1},
        {{inputs.File("torn.dxf"), square}, "torn.dxf", 1, 1}}) {
    TArguments arguments = c.Parts;
    arguments.insert(arguments.end(), {"--plate", "220x220:1"});
    EXPECT_EQ(Nest(arguments), TExitCode::Incomplete) << c.Named;
    EXPECT_THAT(err.str(), HasSubstr(c.Named));
    EXPECT_EQ(Summary()["wanted"], c.Wanted) << c.Named;
    EXPECT_EQ(Summary()["placed"], c.Placed) << c.Named;
  }
}

TEST_F(Commands, ACommandThatCannotBeCarriedOutSaysWhyInOneLineAndWritesNothing) {
  const std::string open = Draw("open.dxf", DxfLines({{0, 0}, {50, 0}, {50, 50}}));
  // The length is given explicitly because the zero bytes would otherwise end the text early.
  // AC1032 is the signature with which a DWG file begins.
  WriteFile(inputs.File("native.dwg"), std::string("AC1032\0\0\0", 9));
  // A folder that does not exist yet, inside the one that is checked: if a refused command merely
  // created it, the check for an empty folder would fail.
  const std::string folder = result.File("new");
  const auto nest = [&folder](TArguments arguments) {
    arguments.insert(arguments.begin(), {"nest", "--out", folder});
    return arguments;
  };
  // A placement that is cut at twice its size, which the layout does not know.
  const std::string scaled = inputs.File("scaled.xml");
  const auto document = New<TCADNestDocument>();
  NestSampleSheet(*document);
  SaveJob(*document, scaled);
  std::smatch placement;
  // Kept in a variable because the match refers into this text, and its prefix and suffix are
  // still needed while the file is rewritten.
  const std::string saved = ReadFile(scaled);
  ASSERT_TRUE(std::regex_search(saved, placement, std::regex(R"(<[^>]*Class="NestedPart"[^>]*)")));
  // Sets both scales of the first placement to 2 and leaves the rest as saved. The pattern
  // contains a bracket followed by a quote, which is why its raw string needs a delimiter of its
  // own.
  WriteFile(scaled, placement.prefix().str() +
                        std::regex_replace(placement.str(), std::regex(R"re(( [XY]Scale=)"[^"]*")re"), "$1\"2\"") +
                        placement.suffix().str());
  // Counts of 0 and 100000 are both out of range. One output path leads through square.dxf, which
  // is a file and cannot hold a folder.
  const std::pair<TArguments, std::string> cases[] = {
      {{}, "nest or export"},
      {nest({square}), "--plate"},
      {nest({inputs.File("gone.dxf"), "--plate", "9x9"}), "gone.dxf"},
      {nest({open, "--plate", "9x9"}), "open.dxf"},
      {nest({inputs.File("native.dwg"), "--plate", "9x9"}), "DWG is not supported"},
      {nest({square + ":0", "--plate", "9x9"}), "count"},
      {nest({square + ":100000", "--plate", "9x9"}), "count"},
      {nest({square, "--plate", "0x900"}), "0x900"},
      {nest({square, "--plate", "900"}), "WxH"},
      {nest({square, "--plate", open}), "open.dxf"},
      {nest({square, "--plate", "9x9", "--gap", "-1"}), "--gap"},
      {nest({square, "--plate", "9x9", "--margin", "nan"}), "--margin"},
      {nest({square, "--plate", "9x9", "--rotations", "0"}), "--rotations"},
      {nest({square, "--plate", "9x9", "--time", "soon"}), "--time"},
      {{"nest", square, "--plate", "9x9", "--out", square + "/out"}, "square.dxf"},
      {{"export", square, "--out", folder}, "square.dxf"},
      {{"export", inputs.File("gone.xml"), "--out", folder}, "gone.xml"},
      {{"export", scaled, "--out", folder}, "scaled.xml: the part \""},
  };
  for (const auto& [arguments, named] : cases) {
    EXPECT_EQ(Run(arguments), TExitCode::NothingDone) << named;
    // One line only, and it has to name the file or option at fault.
    EXPECT_THAT(SplitLines(Trim(err.str())), testing::ElementsAre(HasSubstr(named)));
    EXPECT_THAT(result.Names(), IsEmpty()) << named;
  }
}

TEST_F(Commands, ARunRemovesTheSheetsOfTheRunBeforeAndNothingElse) {
  // The new run has a single sheet, so the files numbered 2 and 12 cannot vanish by being
  // overwritten. The .txt file and sheet-old.dxf do not fit the pattern of sheet files and must
  // remain.
  for (const char* name : {"sheet-2.dxf", "sheet-12.png", "sheet-2.emf", "sheet-2.txt", "sheet-old.dxf"}) {
    WriteFile(result.File(name), "earlier");
  }
  ASSERT_EQ(Nest({square, "--plate", "500x500"}), TExitCode::Complete);
  EXPECT_THAT(result.Names(), testing::ElementsAre("job.xml", "sheet-1.dxf", "sheet-1.emf", "sheet-1.png",
                                                   "sheet-2.txt", "sheet-old.dxf", "summary.json"));
}

TEST_F(Commands, AJobSavedInPathEditModeIsExportedWithItsEditedPaths) {
  const auto document = New<TCADNestDocument>();
  TWyxNestResult& sheet = NestSampleSheet(*document);
  // Taken before the change of mode, as the state to which the job has to return at the end.
  const std::vector<std::string> nest_mode_cuts = DescribeCuts(sheet);
  document->NestToPathEditMode();
  // Reversing one path makes the edited cuts differ from those of nest mode, so an export that
  // worked them out afresh would be noticed.
  Cast<TGsPartGroupNode>(sheet.GetNestedParts().front()->GetNode()).GetPath()[0].ReverseDir();
  SaveJob(*document, inputs.File("edited.xml"));
  // Written directly from the live document, this is the file that the export of the saved job
  // must reproduce byte for byte.
  sheet.SaveDocPortion(nullptr, inputs.File("edited.dxf"), TJson::object());

  ASSERT_EQ(Run({"export", inputs.File("edited.xml"), "--out", result.Path()}), TExitCode::Complete) << err.str();
  EXPECT_TRUE(ReadFile(result.File("sheet-1.dxf")) == ReadFile(inputs.File("edited.dxf")));
  EXPECT_EQ(Summary()["placed"], 30);
  const auto again = Job();
  // The edit belongs to path-edit mode, so going back to nest mode brings back the cuts noted at
  // the start.
  again->PathEditToNestMode();
  EXPECT_EQ(DescribeCuts(again->GetNestResults().GetResult(0)), nest_mode_cuts);
}

TEST_F(Commands, CtrlCEndsTheSearchThreadAndKeepsTheLayoutShown) {
  TArguments arguments = ExampleParts();
  // With an hour to search, the test ends in reasonable time only if the interrupt works.
  arguments.insert(arguments.begin(), {"nest", "--time", "3600", "--plate", "2000x1000", "--out", result.Path()});
  TImpatientTerminal screen;
  std::ostream terminal(&screen);
  // The third value tells the command that it writes to a terminal, which makes it show the
  // progress the screen waits for. The exit code is Complete because all 136 parts were already
  // placed when the key was pressed.
  EXPECT_EQ(RunCommand(arguments, {out, terminal, true}), TExitCode::Complete);
  EXPECT_THAT(screen.str(), HasSubstr("136 parts placed, utilization"));
  EXPECT_THAT(LayoutFaults(*Job()), IsEmpty());
}

TEST_F(Commands, ThePreparationOfAJobOfManyDifferentPartsIsShownInStepsAndCtrlCEndsIt) {
  constexpr int kParts = 300;
  WriteFile(inputs.File("different.dxf"), DifferentPartsDrawing(kParts));
  // Waits for the words of the preparation, so the interrupt comes before the first layout is
  // finished.
  TImpatientTerminal screen("First layout");
  std::ostream terminal(&screen);
  const TArguments arguments{"nest",       inputs.File("different.dxf"), "--plate", "3000x1500", "--time", "0", "--out",
                             result.Path()};
  EXPECT_EQ(RunCommand(arguments, {out, terminal, true}), TExitCode::Incomplete);
  EXPECT_THAT(screen.str(), ContainsRegex("First layout [0-9]+/300"));
  // Some of the 300 parts must be missing, or the interrupt came too late to test anything; what
  // was placed must still be a valid layout.
  EXPECT_LT(Summary()["placed"], kParts);
  EXPECT_THAT(LayoutFaults(*Job()), IsEmpty());
}

TEST_F(Commands, TheProgressLineEndsOnWhatTheSheetsHoldAsTheTableDoes) {
  std::ostringstream screen;
  const TArguments arguments{"nest", square + ":40", "--plate", "500x300", "--time", "0", "--out", result.Path()};
  ASSERT_EQ(RunCommand(arguments, {out, screen, true}), TExitCode::Complete) << screen.str();
  // A carriage return and the terminal sequence that erases to the end of the line, which the
  // command sends before it writes the line anew.
  const std::string wipe = "\r\x1b[K";
  std::vector<std::string> shown;
  // Splits the output at each wipe. The last piece has no wipe after it and takes the rest of the
  // text, which ends the loop.
  for (std::size_t from = 0, to = 0; to != std::string::npos; from = to + wipe.size()) {
    to = screen.str().find(wipe, from);
    shown.push_back(screen.str().substr(from, to == std::string::npos ? to : to - from));
  }
  ASSERT_GE(shown.size(), 2U);
  // The line is wiped at the end, so the final text shown is the piece before this empty one.
  EXPECT_EQ(shown.back(), "");
  EXPECT_THAT(shown[shown.size() - 2], testing::EndsWith("  " + SplitLines(Trim(out.str())).back()));
}

TEST(EnglishLocale, TranslatesEveryMessageThatHasAText) {
  // Joins each percent sign with the character after it, in order: "%s of %d" gives "%s%d".
  // Stepping on by two keeps "%%" together as one item.
  const auto placeholders = [](std::string_view text) {
    std::string found;
    for (std::size_t i = text.find('%'); i != std::string::npos; i = text.find('%', i + 2)) found += text.substr(i, 2);
    return found;
  };
  // Has to come before the table below, which copies the messages as they read at that moment.
  LoadEnglishLocale();
  // The list is included with macros that turn an entry into a pair of its current message and its
  // original text. NAMED and FIXED entries expand to nothing and are left out.
  const std::pair<std::string, std::string_view> messages[] = {
#define NAMED(name)
#define WORDED(name, text) {name, text},
#define KEYED(name, key, text) {name, text},
#define FIXED(name, text)
#include "model/messages.def"
  };
  for (const auto& [english, original] : messages) {
    // Decoding gives as many characters as there are bytes only if the text is plain ASCII, so a
    // message left in Chinese is caught.
    EXPECT_EQ(DecodeUtf8(english).size(), english.size()) << english;
    // The same arguments are formatted into either language, so kind, number and order of the
    // placeholders must agree.
    EXPECT_EQ(placeholders(english), placeholders(original)) << english;
  }
}

}  // namespace
}  // namespace sheetnest
