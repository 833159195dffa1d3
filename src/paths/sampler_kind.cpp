// The sampler kind. A sampler keeps its samples in one flat buffer whose layout is its vector
// server's (the row of gVectorServers of the sampled kind's geometry class); everything that
// reads or draws the samples goes through that row, with Locus_VectorSampleWalk as the walk.
//
// Invariants:
// - samples, sampleCount and sampleSize always describe one buffer (or none): a resolution
//   change allocates the new buffer before the old one is given up.
// - sampleObject is parent 0 of a locus and none for plots and pictures.
#include "paths/sampler_kind.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "books/archive_request.h"
#include "books/file_util.h"
#include "books/gobj_archive_info.h"
#include "books/prefs.h"
#include "calc/value_kinds.h"
#include "gobjdefs/constraint_table.h"
#include "gobjdefs/generic_kind_methods.h"
#include "gobjdefs/genus_table.h"
#include "gobjdefs/gobj_constrain.h"
#include "gobjdefs/gobj_debug.h"
#include "gobjdefs/kind_table.h"
#include "gobjdefs/picture_kind.h"
#include "graphing/coord_sys.h"
#include "paths/path_api.h"
#include "paths/path_balloon.h"
#include "paths/vector_server.h"
#include "porvane/byte_order.h"
#include "porvane/debug/log.h"
#include "porvane/debug/porv_assert.h"
#include "porvane/geometry/geom_primitives.h"
#include "porvane/memory/gmem.h"
#include "porvane/os/os_sketch.h"
#include "sketch/sketch.h"
#include "sketch/sketch_update.h"

namespace {

// Used both as the upper end of form 2's domain and as the remembered default of angle parameters.
constexpr double kTwoPi = 6.2831853071796;
// Ceiling on the samples of a transformed picture. It also stands in for the pixel count when
// parent 1 is not a picture.
constexpr int32_t kPictureSampleLimit = 50000;
constexpr int32_t kSampledKind_MeshCell = 20;
constexpr int32_t kPlotColorSlot = 4;
constexpr int32_t kSketchBackgroundSlot = 7;
// Checked by an assertion in assignDrawingLayer_UTIL; the layer is stored even when it reaches
// this limit.
constexpr int32_t kSamplerLayerLimit = 12;
constexpr int32_t kSamplerDefaultLayer = 5;

// The remembered domains of new parametric loci: plain, angle, distance.
double gParametricDomains[3][2] = {{0, 1}, {0, kTwoPi}, {-1, -1}};

bool IsPlotRelation(int32_t relation) {
  return relation == FunctionPlot_C || relation == ParametricCartesianCurvePlot_C ||
         relation == ParametricPolarCurvePlot_C;
}

// The relations whose parent 1 is a path. Their domain comes from that path's row, where a
// parametric locus takes its domain from the remembered defaults.
bool IsGeometricRelation(int32_t relation) { return relation == GeomLocus_C || relation == CustomTransformedPath_C; }

int32_t RelationOf(GObj gobj) { return GObj_Deref(gobj)->relation; }

// The null test comes first, so a missing parent can be passed in directly.
bool IsSampler(GObj gobj) { return gobj && GObj_Deref(gobj)->kind == SamplerKind; }

const VectorServerRow* RowOf(const SamplerData* s) { return s->vectorServer; }

// The enumerator the rows walk a sampler's samples with: 1 when a visit stopped the walk.
int32_t EnumerateSamplerSamples(uint32_t owner, OS_SampleProc proc, void* context) {
  const SamplerData* s = Sampler_Data(static_cast<GObj>(owner));
  // Answered here, because Locus_VectorSampleWalk asserts when there is no buffer to walk.
  if (!s->samples) return 0;
  // The walk hands its visitor one data pointer, so the callback and its context travel together
  // in a struct on the stack. That is enough because the walk finishes before this function
  // returns.
  struct Adapter {
    OS_SampleProc proc;
    void* context;
  } adapter{proc, context};
  // The walk gives 0 when a visit stopped it and the rows expect 1 for that, so the result is
  // inverted. The comparison is with 0 because a closed loop can end the walk with some other
  // nonzero value.
  return Locus_VectorSampleWalk(
             s, [](void* data, void* sample, int32_t) -> int32_t {
               const auto* a = static_cast<const Adapter*>(data);
               return a->proc(a->context, sample);
             },
             &adapter) == 0
             ? 1
             : 0;
}

// The 40-byte internal record from the live creation data, and back.
void InitToArchive(uint8_t* out, const SamplerInit* in) {
  // Bytes 26 to 31 and 36 to 39 have no field below, so this clearing is what gives them a fixed
  // content.
  std::memset(out, 0, kSamplerArchiveBytes);
  Archive_ConvertDoubles(out, &in->domainLow, 1, 0);
  Archive_ConvertDoubles(out + 8, &in->domainHigh, 1, 0);
  LE_Put32(out + 16, static_cast<uint32_t>(in->sampleCount));
  LE_Put16(out + 20, static_cast<uint16_t>(in->projection));
  LE_Put16(out + 22, static_cast<uint16_t>(in->domainCurvature));
  LE_Put16(out + 24, static_cast<uint16_t>(in->discrete ? 1 : 0));
  LE_Put16(out + 32, static_cast<uint16_t>(in->domainArrowheads ? 1 : 0));
  // One code stands for both flags, 0 plain, 1 angle, 2 distance. If both flags were set, distance
  // would win and the angle flag would be lost on reading.
  LE_Put16(out + 34, static_cast<uint16_t>(in->isDistanceParameter ? 2 : in->isAngleParameter ? 1 : 0));
}

void ArchiveToInit(SamplerInit* out, const uint8_t* in) {
  *out = SamplerInit{};
  // The offsets from here on must stay in step with InitToArchive, which writes the same layout.
  Archive_ConvertDoubles(&out->domainLow, in, 1, 1);
  Archive_ConvertDoubles(&out->domainHigh, in + 8, 1, 1);
  out->sampleCount = static_cast<int32_t>(LE_Get32(in + 16));
  out->projection = static_cast<int16_t>(LE_Get16(in + 20));
  out->domainCurvature = static_cast<int16_t>(LE_Get16(in + 22));
  out->discrete = LE_Get16(in + 24) != 0 ? 1 : 0;
  out->domainArrowheads = LE_Get16(in + 32) != 0 ? 1 : 0;
  // Any type code other than 1 or 2 reads as a plain parameter, with both flags zero.
  const int16_t type = static_cast<int16_t>(LE_Get16(in + 34));
  out->isAngleParameter = type == 1 ? 1 : 0;
  out->isDistanceParameter = type == 2 ? 1 : 0;
}

// External to internal (the same 40 bytes, a 32-byte record completed with its defaults):
// 0, 12 to skip the object, or 37.
int32_t ExternalToInternal(uint8_t* out, const uint8_t* in, int32_t size, int32_t version) {
  // Copies at most 40 bytes into a cleared block, so a longer source cannot overrun it and a
  // shorter one leaves zeros behind. The defaults for the missing tail are then written over those
  // zeros.
  std::memset(out, 0, kSamplerArchiveBytes);
  std::memcpy(out, in, static_cast<size_t>(std::min(size, kSamplerArchiveBytes)));
  if (size < kSamplerArchiveBytes) {
    LE_Put16(out + 32, 1);  // arrowheads shown
    LE_Put16(out + 34, 0);  // a plain parameter
  }
  // The bytes without a field are cleared whatever the source held, which makes the internal form
  // match what InitToArchive would produce.
  std::memset(out + 26, 0, 6);
  std::memset(out + 36, 0, 4);
  // Read as signed, so that a stored 0xFFFF becomes -1 and is refused below instead of passing as
  // a large number.
  const int16_t projection = static_cast<int16_t>(LE_Get16(out + 20));
  const int16_t curvature = static_cast<int16_t>(LE_Get16(out + 22));
  // A projection or domain form this version does not know, or a negative one, skips the
  // object; the oldest form's unknown projections were all loci.
  if (projection > 4 || projection < 0) {
    // In version 1 a projection of 7, say, is rewritten to 4 and the object is kept. In any other
    // version, or when negative, the object is skipped.
    if (version != 1 || projection < 0) return kFileErr_UnknownObject;
    LE_Put16(out + 20, 4);
  }
  if (curvature > 3 || curvature < 0) return kFileErr_UnknownObject;
  return 0;
}

}  // namespace

// The whole set of relations that postAllocInit builds samples for. Free_C is not in it and is
// admitted there separately.
bool Sampler_IsSamplerRelation(int32_t relation) {
  return Sampler_IsLocusRelation(relation) || IsPlotRelation(relation) || relation == CustomTransformedPicture_C;
}

// The relations that have a sampled object at parent 0, which postAllocInit stores as
// sampleObject.
bool Sampler_IsLocusRelation(int32_t relation) {
  return relation == GeomLocus_C || relation == ParametricLocus_C || relation == CustomTransformedPath_C;
}

// --- Creation and disposal.

int SamplerKind_postAllocInit(GObj sampler, void* data) {
  if (!sampler) return 1;  // the creation data owns nothing
  const int32_t relation = RelationOf(sampler);
  Porvane_Assert(Sampler_IsSamplerRelation(relation) || relation == Free_C, 2,
                 "SamplerKind.postAllocInit() assumes Locus_C/FunctionPlot_C/ParametricLocus_C/"
                 "CustomTransformedPicture_C. Init is different for transformed loci.");
  if (relation == Free_C) {
    // A free sampler has nothing that defines its samples: it keeps none until it is given
    // some.
    SamplerData* bare = Sampler_Data(sampler);
    // This path returns before a vector server, a sample size or a buffer is set, which is why the
    // drawing and hit-test methods check for them.
    bare->drawingLayer = kSamplerDefaultLayer;
    bare->sampleCount = 0;
    bare->domainCurvature = kPathDomain_UnitInterval;
    return 1;
  }
  const auto* init = static_cast<const SamplerInit*>(data);
  const int32_t source = gSketch->newGObjSource;
  // A playing tool supplies creation data, but sample counts and some domains are worked out anew
  // for the objects it makes.
  const bool playing = source == kGObjSource_PlayingTool;
  const bool intoTool = source == kGObjSource_LoadingScript || source == kGObjSource_RecordingTool ||
                        source == kGObjSource_RecordingCopy;
  const bool hasView = gSketch->frontEndDocument != nullptr;
  const INT_Rect frame = gSketch->header.windowFrame;

  SamplerData* s = Sampler_Data(sampler);
  // Cleared before anything can fail, so that an early return leaves SamplerKind_preDispose no
  // buffer to release.
  s->samples = kNullMemRef;
  if (init) {
    // Relies on SamplerData beginning with the fields of SamplerInit in the same layout.
    // SamplerKind_NGArchive relies on it too when it reads a live record, so new fields must keep
    // that prefix intact.
    std::memcpy(static_cast<void*>(s), init, sizeof(SamplerInit));
  } else {
    s->discrete = 0;
    s->domainArrowheads = 1;
    s->isDistanceParameter = 0;
    s->isAngleParameter = 0;
  }
  s->sampleObject = kNullMemRef;
  s->perSampleColour = 0;
  int32_t vectorType = kVectorType_None;

  if (IsPlotRelation(relation)) {
    // Forms 0 to 3 belong to function plots, taken from the expression's type. Everything else
    // carries 4, which is also what the archive code substitutes for unknown projections.
    int32_t form = 4;
    if (relation == FunctionPlot_C) {
      const GObj function = GObj_GetParent(sampler, 0);
      form = function && GObj_Deref(function)->kind == ExpressionKind
                 ? std::clamp<int32_t>(Expression_Data(function)->exprType, 0, 3)
                 : 0;
    }
    s->projection = form;
    GObj_Deref(sampler)->color = gSketch->header.prefs.colors[kPlotColorSlot];
    // A new plot gets a domain fitted to the window. One made by a playing tool is fitted too,
    // except for form 2, whose domain does not depend on the window and is kept from the creation
    // data.
    if (relation == FunctionPlot_C && (!init || (playing && form != 2))) FunctionPlot_UpdateProjection(sampler, form);
    // The record pointer is fetched again after calls that leave this function, here and below.
    // Keep to that when adding calls, rather than holding s across them.
    s = Sampler_Data(sampler);
    s->domainCurvature = kPathDomain_WholeLine;
    s->sampledKind = PointKind;
    vectorType = 0;
  } else if (relation == CustomTransformedPicture_C) {
    s->sampledKind = kSampledKind_MeshCell;
    vectorType = kVectorType_MetaPixel;
    s->domainCurvature = kPathDomain_UnitInterval;
    // A transformed picture's projection and unit domain are set here even when creation data
    // supplied others.
    s->projection = 4;
    s->domainLow = 0;
    s->domainHigh = 1;
    if (!init) s->sampleCount = getDefaultNumberOfCustomTransformedPictureSamples(sampler);
    s = Sampler_Data(sampler);
    s->startArrowDirection = 0;  // the remembered sample count
  } else {
    const GObj traced = GObj_GetParent(sampler, 0);
    Porvane_Assert(traced != kNullMemRef, 2, "SamplerKind_postAllocInit() found a locus without its sample object.");
    // Without a traced object there is no kind, and so no vector server to choose; the creation
    // fails.
    if (!traced) return 0;
    const GObjRecord* t = GObj_Deref(traced);
    s->sampleObject = traced;
    // A colorized object can differ in colour from sample to sample, so each sample gets room for
    // its own; see the four extra bytes in sampleSize below.
    s->perSampleColour = t->relation == Colorization_C ? 1 : 0;
    s->sampledKind = t->kind;
    // The geometry class of the traced kind selects the row, and with it the sample layout and the
    // drawing procedures.
    vectorType = GObjKind_Row(t->kind).geometryClass;
    const bool ofPoint = t->kind == PointKind;
    // For the geometric relations this is the path being followed, and for a parametric locus the
    // parameter being varied.
    const GObj drive = GObj_GetParent(sampler, 1);
    if (!init) {
      if (IsGeometricRelation(relation)) {
        const PathKindProcs* row = drive ? PathAPI_RowOf(drive) : nullptr;
        Porvane_Assert(row != nullptr || relation != CustomTransformedPath_C, 2,
                       "SamplerKind_postAllocInit() found a CustomTransformedPath that's not a path.");
        if (row && row->getDomainType && row->getVisibleDomain) {
          s->domainCurvature = row->getDomainType(drive);
          // Starts as the unit interval, and the path then reports the part visible in the window.
          // With no front-end document there is no frame to offer, so null is passed.
          double domain[2] = {0, 1};
          row->getVisibleDomain(drive, hasView ? &frame : nullptr, domain);
          s = Sampler_Data(sampler);
          s->domainLow = domain[0];
          s->domainHigh = domain[1];
        }
      } else {
        const int32_t genus = drive ? GObj_Deref(drive)->genus : 0;
        s->isDistanceParameter = Genus_IsA(genus, DistanceParameter_Genus) ? 1 : 0;
        s->isAngleParameter = Genus_IsA(genus, AngleParameter_Genus) ? 1 : 0;
        double domain[2];
        // Distance is tested before angle, and the codes are the indices of gParametricDomains.
        ParametricLocus_GetDefaultDomain(s->isDistanceParameter ? 2 : s->isAngleParameter ? 1 : 0, domain);
        s->domainLow = domain[0];
        s->domainHigh = domain[1];
        s->domainCurvature = kPathDomain_WholeLine;
      }
      s->projection = 4;
      GObjRecord* rec = GObj_Deref(sampler);
      if (relation == CustomTransformedPath_C && drive) {
        const GObjRecord* d = GObj_Deref(drive);
        rec->color = d->color;
        const GObjValueProc abilities = GObjKind_Row(d->kind).GetFormattingAbilities;
        const int32_t bits = abilities ? abilities(drive) : 0;
        // A transformed path takes over its source's width and stroke where the source's
        // formatting bits, 0x8 and 0x4, say it has them. Its colour is taken over regardless.
        if (bits & 0x8) rec->width = d->width;
        if (bits & 0x4) rec->stroke = d->stroke;
        const PathKindProcs* row = PathAPI_RowOf(drive);
        const int32_t type = row && row->getDomainType ? row->getDomainType(drive) : kPathDomain_UnitInterval;
        // A source that is itself a sampler passes on its own arrowhead setting. For other paths
        // arrowheads start out shown when the domain is unbounded, a half line or a whole line.
        s->domainArrowheads = IsSampler(drive) ? Sampler_Data(drive)->domainArrowheads
                                               : (type == kPathDomain_HalfLine || type == kPathDomain_WholeLine);
      } else if (!ofPoint && !s->perSampleColour) {
        // A locus of anything but a point is drawn paler, towards the background.
        const OS_Color bg = gSketch->header.prefs.colors[kSketchBackgroundSlot], own = t->color;
        // The top byte is kept from the object's own colour; the three lower bytes are mixed one
        // by one.
        OS_Color mixed = own & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8) {
          // 40 percent background and 60 percent own colour, truncated. Over a background channel
          // of 255, an own channel of 0 becomes 102; over a background of 0, an own channel of 255
          // becomes 153.
          const double c = 0.4 * ((bg >> shift) & 0xFF) + 0.6 * ((own >> shift) & 0xFF);
          mixed |= static_cast<OS_Color>(static_cast<uint32_t>(c) & 0xFF) << shift;
        }
        rec->color = mixed;
      }
      if (relation != CustomTransformedPath_C && !ofPoint) {
        rec->width = t->width;
        rec->stroke = t->stroke;
        rec->pointStyle = t->pointStyle;
      }
      // Comes after the arrowhead choice for transformed paths and overrides it when the traced
      // object is not a point.
      if (!ofPoint) s->domainArrowheads = 0;
      // A locus of a point-sampling sampler starts out discrete or continuous like the one it
      // traces.
      if (t->kind == SamplerKind && Sampler_Data(traced)->sampledKind == PointKind)
        s->discrete = Sampler_Data(traced)->discrete;
    }
    // When a sketch is loaded or a tool is played, the stored domain is handed to the drive path,
    // which may adjust it, and the domain type is read from the path again. Other sources that
    // bring creation data, such as copies, keep what they carry.
    if (init && IsGeometricRelation(relation) && (source == kGObjSource_LoadingSketch || playing)) {
      const PathKindProcs* row = drive ? PathAPI_RowOf(drive) : nullptr;
      Porvane_Assert(row != nullptr, 2, "SamplerKind_postAllocInit():DrivePath claims to not be a path");
      if (row && row->getFiniteDomain && row->getDomainType) {
        double domain[2] = {s->domainLow, s->domainHigh};
        row->getFiniteDomain(drive, nullptr, domain);
        s = Sampler_Data(sampler);
        s->domainLow = domain[0];
        s->domainHigh = domain[1];
        s->domainCurvature = row->getDomainType(drive);
      }
    }
  }
  s = Sampler_Data(sampler);
  // Must follow the relation branches, which decide vectorType. The result can be null, and the
  // steps below allow for that.
  s->vectorServer = VectorServer_Row(vectorType);

  const GObjRecord* rec = GObj_Deref(sampler);
  const int32_t minimum = Sampler_GetMinimumResolution(rec);
  // Creation data keeps its sample count, held between the minimum and the preference; if the
  // preference is below the minimum, the minimum wins. A playing tool falls through to the
  // defaults, as does an object without creation data.
  if (init && !playing) {
    s->sampleCount = std::max(minimum, std::min(s->sampleCount, gPrefs.maxSamples));
  } else if (IsPlotRelation(relation)) {
    s->sampleCount = gPrefs.plotSamples;
  } else if (relation == CustomTransformedPicture_C) {
    // Reached with creation data while a tool plays. Without creation data the count was already
    // worked out in the picture branch above.
    if (init) s->sampleCount = getDefaultNumberOfCustomTransformedPictureSamples(sampler);
  } else {
    s->sampleCount = DefaultSampleCount(vectorType, GObj_Deref(s->sampleObject)->genus);
  }
  s = Sampler_Data(sampler);
  // A picture of zero width or height yields a default of 0 samples; this raises it to 1 before a
  // buffer is requested.
  s->sampleCount = std::max(s->sampleCount, 1);

  int16_t headerBytes = 0, size = 0;
  if (s->vectorServer) {
    // Both sizes stay 0 when there is no row.
    s->vectorServer->getSampleSize(s->sampleObject, kVectorForm_Locus, &headerBytes, &size);
    s = Sampler_Data(sampler);
  }
  Porvane_Assert(headerBytes <= static_cast<int16_t>(sizeof s->vectorHeader), 2,
                 "SamplerKind_postAllocInit():A vectorServer requested more storage than we've preallocated!");
  // sampleSize is the stride of Locus_VectorSampleWalk and is passed when buffers are allocated
  // and disposed, so it must not change while a buffer exists.
  s->sampleSize = static_cast<uint16_t>(size + (s->perSampleColour ? 4 : 0));
  assignDrawingLayer_UTIL(sampler);
  if (intoTool || !s->vectorServer) return 1;  // a tool's sampler, or a class whose row is not built, keeps none
  const MemRef buffer = s->vectorServer->allocateSampleBuffer(s->sampleObject, s->sampleSize, s->sampleCount);
  Sampler_Data(sampler)->samples = buffer;
  // A failed allocation is reported as failure. The other early returns above give 1 because
  // having no samples is a valid state there.
  return buffer != kNullMemRef;
}

// Gives the buffer back through the row that allocated it, with the same size and count. A sampler
// without samples needs no work.
void SamplerKind_preDispose(GObj sampler) {
  SamplerData* s = Sampler_Data(sampler);
  if (!s->samples) return;
  const MemRef buffer = s->samples;
  // The field is emptied before the buffer goes, so the record does not refer to a released
  // buffer.
  s->samples = kNullMemRef;
  if (s->vectorServer)
    s->vectorServer->disposeSampleBuffer(buffer, s->sampleSize, s->sampleCount);
  else
    GMem_DisposeHandle(buffer);
}

// --- Drawing and hit tests.

void Sampler(OS_DrawingWindow* window, GObj sampler, int32_t purpose) {
  const SamplerData* s = Sampler_Data(sampler);
  const VectorServerRow* row = RowOf(s);
  if (!row || !s->samples) return;  // nothing sampled to draw
  OS_RenderSamplesProc render = nullptr;
  switch (purpose) {
    case kSamplerPurpose_Render:
      render = row->renderSamples;
      break;
    case kSamplerPurpose_Selection:
      render = row->renderSelection;
      break;
    case kSamplerPurpose_Core:
      render = row->print;
      break;
    default:
      Porvane_Assert(0, 1, "Sampler: sharedDispatcher called for an unknown purpose.");
      return;
  }
  // A row may leave a procedure null, and then nothing is drawn for that purpose.
  if (render) render(window, sampler, 0, EnumerateSamplerSamples, nullptr);
}

void SamplerKind_Render(OS_DrawingWindow* window, GObj sampler) { Sampler(window, sampler, kSamplerPurpose_Render); }

void SamplerKind_RenderSelection(OS_DrawingWindow* window, GObj sampler) {
  Sampler(window, sampler, kSamplerPurpose_Selection);
}

void SamplerKind_CoreRender(OS_DrawingWindow* window, GObj sampler, OutputContext*) {
  Sampler(window, sampler, kSamplerPurpose_Core);
}

// The row makes the decision, walking the samples itself. Without a row, samples or a procedure
// the answer is a miss.
int SamplerKind_isHit(INT_Point point, GObj sampler) {
  const SamplerData* s = Sampler_Data(sampler);
  if (!s->vectorServer || !s->samples || !s->vectorServer->isHit) return 0;
  return s->vectorServer->isHit(point, sampler, 0, EnumerateSamplerSamples, nullptr);
}

int SamplerKind_isRectHit(const INT_Rect* rect, GObj sampler) {
  const SamplerData* s = Sampler_Data(sampler);
  if (s->vectorServer && s->samples && s->vectorServer->isRectHit)
    return s->vectorServer->isRectHit(rect, sampler, 0, EnumerateSamplerSamples, nullptr);
  // Without a procedure to test the samples, the sampler counts as hit when its bounds lie wholly
  // inside the rectangle, touching edges included. Mere overlap is not enough.
  const INT_Rect& b = GObj_Deref(sampler)->bounds;
  return b.left >= rect->left && b.top >= rect->top && b.right <= rect->right && b.bottom <= rect->bottom;
}

float SamplerKind_getDefaultOpacity(GObj sampler) {
  const int32_t relation = RelationOf(sampler);
  // A locus is as opaque as the object it traces would be by default, or fully opaque when that
  // kind has no such procedure.
  if (Sampler_IsLocusRelation(relation)) {
    const GObj traced = GObj_GetParent(sampler, 0);
    const GObjOpacityProc opacity = traced ? GObjKind_Row(GObj_Deref(traced)->kind).GetDefaultOpacity : nullptr;
    return opacity ? opacity(traced) : 1.0f;
  }
  if (IsPlotRelation(relation) || relation == CustomTransformedPicture_C || relation == Free_C) return 1.0f;
  Porvane_Assert(0, 1, "SamplerKind_getDefaultOpacity() doesn't recognize Relation; assuming opaque.");
  return 1.0f;
}

// Builds the bits from the object whose look the sampler borrows: the traced object for a locus,
// the source path for a transformed path. Plots have fixed sets, and pictures and free samplers
// have none.
int32_t SamplerKind_GetFormattingAbilities_UTIL(GObj sampler) {
  const int32_t relation = RelationOf(sampler);
  const SamplerData* s = Sampler_Data(sampler);
  int32_t bits = 0;
  const auto abilitiesOf = [](GObj gobj) -> int32_t {
    if (!gobj) return 0;
    const GObjValueProc proc = GObjKind_Row(GObj_Deref(gobj)->kind).GetFormattingAbilities;
    return proc ? proc(gobj) : 0;
  };
  if (relation == GeomLocus_C || relation == ParametricLocus_C) {
    const GObj traced = GObj_GetParent(sampler, 0);
    bits = abilitiesOf(traced);
    if (traced && GObj_Deref(traced)->kind == PolygonKind) bits &= ~0x28;
  } else if (IsPlotRelation(relation)) {
    return s->discrete ? 19 : 15;
  } else if (relation == CustomTransformedPath_C) {
    bits = abilitiesOf(GObj_GetParent(sampler, 1));
  } else if (relation == CustomTransformedPicture_C || relation == Free_C) {
    return 0;
  } else {
    Porvane_Assert(0, 1, "SamplerKind_GetFormattingAbilities_UTIL() doesn't recognize Relation; assuming opaque.");
    return 0;
  }
  if (Genus_IsA(GObj_Deref(sampler)->genus, PointLocus_Genus)) {
    // For point loci the borrowed bits are replaced in part. From 0x1f, a locus that is not a
    // transformed path becomes 0x03 and then 0x0f. If discrete, 0xc is exchanged for 0x10, giving
    // 0x13. These are the same 15 and 19 that plots return.
    bits = (bits & ~(relation == CustomTransformedPath_C ? 0x7c : 0x1c)) | 0xc;
    if (s->discrete) bits = (bits & ~0xc) | 0x10;
  }
  return bits;
}

// Refuses to store a geometric locus when the row of its traced kind cannot be saved in the target
// format. Other relations, other stages and rows without the check pass with 0.
int32_t SamplerKind_StreamOutFilter(GObj sampler, uint16_t, GObjArchiveInfo* info, int stage, void*) {
  if (stage != 0 || !info || RelationOf(sampler) != GeomLocus_C) return 0;
  const GObj traced = GObj_GetParent(sampler, 0);
  const VectorServerRow* row = traced ? VectorServer_Row(GObjKind_Row(GObj_Deref(traced)->kind).geometryClass) : nullptr;
  if (row && row->canSaveInFormat && !row->canSaveInFormat(info)) return kFileErr_NotStorable;
  return 0;
}

int SamplerKind_SamplesPoints(GObj sampler) {
  return sampler && Sampler_Data(sampler)->sampledKind == PointKind ? 1 : 0;
}

int32_t SamplerKind_DefaultColorSlot(GObj sampler) {
  if (!sampler || IsPlotRelation(RelationOf(sampler))) return 4;
  return SamplerKind_SamplesPoints(sampler) ? 5 : 15;
}

// Points along a path can use the path placer, but only if the sampler also has a path row. Every
// other sampler gets the generic placement.
int SamplerKind_BalloonPlacer(GObj sampler, int32_t attempt, INT_Point* out) {
  if (SamplerKind_SamplesPoints(sampler) && PathAPI_RowOf(sampler))
    return PathSketchRectIntersection_BalloonPlacer(sampler, attempt, out);
  return GenericKind_DefaultBalloonPlacer(sampler, attempt, out);
}

void SamplerKind_DEBUG_Describe(int32_t logFile, GObj sampler) {
  const int32_t relation = RelationOf(sampler);
  const auto part = [logFile, sampler](const char* text, int32_t parent) {
    Log_WriteString(logFile, text);
    if (const GObj p = GObj_GetParent(sampler, parent)) GObj_DEBUG_Describe(logFile, p, 0, 0);
  };
  if (IsGeometricRelation(relation)) {
    Log_WriteString(logFile, "Locus");
    part(" of ", 0);
    part("as ", 2);
    part("moves along ", 1);
  } else if (relation == ParametricLocus_C) {
    Log_WriteString(logFile, "Locus");
    part(" of ", 0);
    part("as ", 1);
    Log_WriteString(logFile, "varies ");
  } else {
    Log_WriteString(logFile, "Function Plot");
  }
}

// --- Archive.

int32_t SamplerKind_NGArchive(ArchiveRequest* request, GObj) {
  ArchiveSpec& src = request->iSource;
  ArchiveSpec& dst = request->oDest;
  int32_t result = 0;
  if (src.archiveType == kArchive_External) {
    // The 32-byte record is accepted as it is. Any other size must pass the check against the full
    // 40 bytes.
    if (src.size != kSamplerShortArchiveBytes &&
        ArchiveRequest_CheckExternalReadSize(request, &result, kSamplerArchiveBytes, kSamplerArchiveBytes))
      return result;
  }
  if (request->iRequest == kArchiveOp_SizeDest) {
    dst.size = dst.archiveType == kArchive_Intrinsic ? static_cast<int32_t>(sizeof(SamplerInit)) : kSamplerArchiveBytes;
    return result;
  }
  if (request->iRequest != kArchiveOp_Convert) {
    Porvane_Assert(0, 1, "SamplerKind_NGArchive() called with an unhandled switch.");
    return 28;
  }
  if (src.archiveType == kArchive_Intrinsic) {
    // The live record to the internal form.
    SamplerInit init{};
    // The live source starts with the general object header, so the sampler's fields begin after
    // it. The creation data written further down has no header and starts at offset 0.
    std::memcpy(&init, IntrinsicArchiveOffset_UTIL(&src, kGObjHeaderBytes), sizeof init);
    InitToArchive(dst.data.address, &init);
    return result;
  }
  if (dst.archiveType == kArchive_Intrinsic) {
    // The internal form to the creation data of a new sampler.
    if (dst.data.intrinsicType == kIntrinsic_NGArchive &&
        GMem_GetHandleSize(static_cast<MemRef>(dst.info.reference)) < sizeof(SamplerInit))
      return kFileErr_Malformed;
    uint8_t* block = IntrinsicArchiveOffset_UTIL(&dst, 0);
    SamplerInit init{};
    // Decoded into a local and then copied bytewise, so the block needs no particular alignment.
    ArchiveToInit(&init, src.data.address);
    std::memcpy(block, &init, sizeof init);
    return result;
  }
  if (src.archiveType == kArchive_External) {
    File_AccumulateError(&result, ExternalToInternal(dst.data.address, src.data.address, src.size,
                                                     src.info.version.componentVersion));
    return result;
  }
  // The internal form to the external one.
  std::memcpy(dst.data.address, src.data.address, kSamplerArchiveBytes);
  if (dst.info.version.componentVersion == 1) {
    // The bytes are already in the destination when version 1 refuses the object, so a caller must
    // go by the result and not by the content.
    const int16_t projection = static_cast<int16_t>(LE_Get16(src.data.address + 20));
    const int16_t curvature = static_cast<int16_t>(LE_Get16(src.data.address + 22));
    if (projection > 5 || curvature > 3) return kFileErr_NotStorable;
  }
  return result;
}

// --- Resolution.

int32_t Sampler_GetMinimumResolution(const GObjRecord* rec) {
  if (rec->kind != SamplerKind) return 0;
  const auto* s = reinterpret_cast<const SamplerData*>(reinterpret_cast<const unsigned char*>(rec) + kGObjHeaderBytes);
  return s->sampledKind == PointKind ? kSamplerMinimum_Points : kSamplerMinimum_Others;
}

// Tells whether any child's constraint reads the samples themselves. Sampler_SetResolution uses it
// to decide how far a change must spread.
int hasSampleDependentChild(GObj sampler) {
  WebShortType count = 0;
  const WebCell* children = Web_GetThreadCellsAndLength(GObj_Deref(sampler)->children, &count);
  for (WebShortType i = 0; i < count; ++i)
    if (Constraint_Row(RelationOf(static_cast<GObj>(children[i]))).flags & kConstraintFlag_UsesParentSamples) return 1;
  return 0;
}

int Sampler_SetResolution(GObj sampler, int32_t count) {
  Porvane_Assert(GObj_Deref(sampler)->SObjIndex == kNotAScriptObject, 2,
                 "Sampler_SetResolution: Unexpectedly called on a SObj. Whose fault is this?");
  SamplerData* s = Sampler_Data(sampler);
  // An unchanged count succeeds without touching the buffer or redrawing.
  if (count == s->sampleCount) return 1;
  if (count < 1 || !s->vectorServer) return 0;
  const MemRef buffer = s->vectorServer->allocateSampleBuffer(s->sampleObject, s->sampleSize, count);
  // On failure the old buffer, count and samples are all still in place.
  if (!buffer) return 0;
  s = Sampler_Data(sampler);
  // The old count is still in the record at this point. It has to be, since the disposal needs the
  // count the buffer was allocated with.
  if (s->samples) s->vectorServer->disposeSampleBuffer(s->samples, s->sampleSize, s->sampleCount);
  s = Sampler_Data(sampler);
  s->samples = buffer;
  s->sampleCount = count;
  // The sampler is invalidated before and after being reconstrained, because its extent and even
  // whether it is defined can change in between.
  if (GObj_Deref(sampler)->defined) Sketch_InvalidateGObj(sampler);
  // The new buffer has to be filled by reconstraining. Descendants are included only if a child
  // uses the samples, which spares the work otherwise.
  if (hasSampleDependentChild(sampler)) {
    GObj_reconstrainAndRedrawGObjAndDescendents(sampler);
  } else {
    GObj_reconstrainAndRedraw(sampler);
  }
  if (GObj_Deref(sampler)->defined) Sketch_InvalidateGObj(sampler);
  return 1;
}

int Sampler_SetClampedResolution(GObj sampler, int32_t count) {
  const int32_t minimum = Sampler_GetMinimumResolution(GObj_Deref(sampler));
  return Sampler_SetResolution(sampler, std::max(minimum, std::min(count, gPrefs.maxSamples)));
}

// Multiplies by 1.33 or 0.75 and truncates: 10 samples become 13 or 7. The clamped setter then
// applies the minimum, so stepping down at the minimum changes nothing.
int Sampler_StepResolution(GObj sampler, int more) {
  const double stepped = Sampler_Data(sampler)->sampleCount * (more ? 1.33 : 0.75);
  // Capped while still a double, so that the conversion to an integer below cannot overflow on a
  // large count.
  const double capped = std::min(stepped, static_cast<double>(gPrefs.maxSamples));
  return Sampler_SetClampedResolution(sampler, static_cast<int32_t>(std::trunc(capped)));
}

// --- Drawing layer.

void assignDrawingLayer_UTIL(GObj sampler) {
  const int32_t relation = RelationOf(sampler);
  SamplerData* s = Sampler_Data(sampler);
  int32_t layer = 0;
  if (s->sampledKind == SamplerKind) {
    Porvane_Assert(Sampler_IsLocusRelation(relation), 2,
                   "assignDrawingLayer_UTIL() doesn't know how to recursively resolve non-locus samplers of samplers.");
    const GObj inner = GObj_GetParent(sampler, 0);
    Porvane_Assert(IsSampler(inner), 2,
                   "assignDrawingLayer_UTIL() finds a Locus_C that both is and is not sampling a sampler!");
    layer = IsSampler(inner) ? Sampler_Data(inner)->drawingLayer : kSamplerDefaultLayer;
  } else if (relation == CustomTransformedPicture_C) {
    layer = 1;
  } else {
    // The kind number is range-checked before it is used as a table index. The platform may then
    // shift the layer depending on whether the samples are discrete.
    layer = s->sampledKind >= 0 && s->sampledKind < kGObjKindCount ? GObjKind_Row(s->sampledKind).drawingLayer
                                                                     : kSamplerDefaultLayer;
    OS_AdjustDrawingLayer(&layer, s->discrete);
  }
  Porvane_Assert(layer < kSamplerLayerLimit, 1,
                 "ReassignLocusDrawingLayer() finds a non-standard draw layer for a locus' sampleGObj!");
  Sampler_Data(sampler)->drawingLayer = layer;
}

// --- Domains.

void FunctionPlot_UpdateProjection(GObj plot, int32_t form) {
  Porvane_Assert(RelationOf(plot) == FunctionPlot_C, 1,
                 "FunctionPlot_UpdateProjection() called on a Locus_C locus. Caller should only invoke on function "
                 "plots.");
  Porvane_AssertFormatted(form >= 0 && form < 4, 2, form,
                          "FunctionPlot_UpdateProjection(x, %li) can only take functional projections.");
  SamplerData* s = Sampler_Data(plot);
  double low = 10, high = -10;
  if (form == 2) {
    low = 0;
    high = kTwoPi;
  } else {
    const GObj system = GObj_GetParent(plot, 1);
    Porvane_Assert(system && GObj_Deref(system)->kind == CoordSysKind, 2,
                   "FunctionPlot_UpdateDefaultProjection() couldn't find our coordsys.");
    if (system && GObj_Deref(system)->defined && gSketch->frontEndDocument) {
      const CoordSysData* c = CoordSys_Data(system);
      const INT_Rect& w = gSketch->header.windowFrame;
      const double ux = c->horizontalUnit, uy = c->verticalUnit;
      if (ux != 0 && uy != 0) {
        switch (form) {
          case 1:
            // Window y grows downwards, so the sign is reversed. With the origin at y 300, a unit
            // of 30 and a window from 0 to 600, low is 10 and high is -10: domainLow may exceed
            // domainHigh.
            low = -(w.top - c->origin.y) / uy;
            high = -(w.bottom - c->origin.y) / uy;
            break;
          case 0:
            // With the origin at x 400, a unit of 40 and a window from 0 to 800, the domain is -10
            // to 10.
            low = (w.left - c->origin.x) / ux;
            high = (w.right - c->origin.x) / ux;
            break;
          default:
            low = 0;
            high = (w.right - c->origin.x) / ux;
            // Applies when the origin lies right of the window. With the right edge at 800, the
            // origin at 1000 and a unit of 50, high would be -4; half the window's width, 400
            // pixels, gives 8 instead.
            if (high < 0) high = ((w.right - w.left) / 2) / ux;
        }
      }
    }
  }
  s = Sampler_Data(plot);
  s->domainLow = low;
  s->domainHigh = high;
  s->projection = form;
}

void Sampler_GetDefaultDistanceDomain(double domain[2]) {
  const int32_t unit = Sketch_GetDistanceUnit();
  const double one = 1;
  domain[0] = 0;
  // The domain is kept in pixels: 100 of them, or the length of one current unit converted to
  // pixels.
  domain[1] = unit == kDistanceUnit_Pixels ? 100 : DistanceToPixels_UTIL(&one, unit);
}

void ParametricLocus_GetDefaultDomain(int32_t parameterType, double domain[2]) {
  const int32_t index = std::clamp<int32_t>(parameterType, 0, 2);
  domain[0] = gParametricDomains[index][0];
  domain[1] = gParametricDomains[index][1];
  // A pair of -1 means that no distance domain is remembered. The standard one is worked out at
  // each use, so it follows the distance unit in force at that moment.
  if (index == 2 && domain[0] == -1 && domain[1] == -1) Sampler_GetDefaultDistanceDomain(domain);
}

void ParametricLocus_UpdateDefaultDomainForNextLocus(GObj locus) {
  Porvane_Assert(RelationOf(locus) == ParametricLocus_C, 2,
                 "ParametricLocus_UpdateDefaultDomainForNextLocus() called with no-parametric locus.");
  const SamplerData* s = Sampler_Data(locus);
  const int32_t index = s->isAngleParameter ? 1 : s->isDistanceParameter ? 2 : 0;
  double remembered[2] = {s->domainLow, s->domainHigh};
  if (index == 2) {
    double standard[2];
    Sampler_GetDefaultDistanceDomain(standard);
    // A domain equal to the standard is stored as the -1 pair, not as pixels. Otherwise a user who
    // changed the distance unit later would keep getting the old unit's length.
    if (remembered[0] == standard[0] && remembered[1] == standard[1]) remembered[0] = remembered[1] = -1;
  }
  gParametricDomains[index][0] = remembered[0];
  gParametricDomains[index][1] = remembered[1];
}

void ParametricLocus_Debug_ResetDefaultDomains() {
  // Must repeat the initial values of gParametricDomains, including the -1 pair.
  const double initial[3][2] = {{0, 1}, {0, kTwoPi}, {-1, -1}};
  std::memcpy(gParametricDomains, initial, sizeof initial);
}

// --- Samples.

int32_t Locus_VectorSampleWalk(const SamplerData* s, int32_t (*visit)(void*, void*, int32_t), void* userData) {
  if (!s->samples) {
    Porvane_Assert(0, 1,
                   "Locus_VectorSampleWalk() asked to decide perSampleProc return on a vector without samples -- "
                   "caller should diagnose this and decide instead!");
    return 1;
  }
  unsigned char* first = GMem_Ptr<unsigned char>(s->samples);
  unsigned char* sample = first;
  for (int32_t i = 0; i < s->sampleCount; ++i, sample += s->sampleSize)
    if (!visit(userData, sample, i)) return 0;
  // A closed loop is closed by visiting the first sample again with index 0, so three samples are
  // visited as 0, 1, 2, 0. A visitor must cope with sampleCount + 1 calls.
  if (s->domainCurvature == kPathDomain_ClosedLoop) return visit(userData, first, 0);
  return 1;
}

// One sample per pixel, up to the fixed ceiling and the preference, whichever is lower. A 200 by
// 100 picture asks for 20000; a 640 by 480 one has 307200 pixels and is held to 50000 at most.
int32_t getDefaultNumberOfCustomTransformedPictureSamples(GObj sampler) {
  Porvane_Assert(RelationOf(sampler) == CustomTransformedPicture_C, 2,
                 "getDefaultNumberOfCustomTransformedPictureSamples() called on a non-Custom Transformed Picture gobj");
  const GObj picture = GObj_GetParent(sampler, 1);
  int64_t pixels = kPictureSampleLimit;
  if (picture && GObj_Deref(picture)->kind == PictureKind) {
    const PictureKindData* p = Picture_Data(picture);
    // Negative sizes count as 0, and the product is formed in 64 bits, so it cannot overflow
    // before the limits are applied.
    pixels = static_cast<int64_t>(std::max<int16_t>(p->pixelWidth, 0)) * std::max<int16_t>(p->pixelHeight, 0);
  }
  return static_cast<int32_t>(std::min<int64_t>({pixels, kPictureSampleLimit, gPrefs.maxSamples}));
}
