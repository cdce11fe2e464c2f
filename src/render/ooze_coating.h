#pragma once

#include <QImage>
#include <QRect>

#include <vector>

class BinGeometry;
class QPainter;

// The slime drawn for an ooze coating: a layer inside the bin's silhouette
// whose reach from the outline grows with the coating level, read from the
// silhouette's signed distance field, and drips that hang below the bottom
// edge and stretch with the coating's clock.
class OozeCoating
{
public:
    // Samples the distance field of the geometry's silhouette once. An empty
    // geometry, or one too large to allocate its images for, gives a coating
    // that paints nothing. The geometry must outlive the coating.
    OozeCoating(const BinGeometry &geometry, double iconSide);

    // Paints the coating at level (above 1 counts as 1; nothing at an empty
    // level or one that is not a number) and clock (seconds; drives the
    // ripple and the drips; not finite counts as 0). The layer is left out
    // when its image cannot be allocated.
    void paint(QPainter &painter, float level, float clock) const;

    // Reach from the outline, in pixels, of a full coating.
    double fullReach() const { return m_fullReach; }
    // How far the lowest drip may hang: the bin rectangle's bottom plus the
    // room the overlay leaves below it.
    double dripFloor() const { return m_dripFloor; }

private:
    void paintLayer(QPainter &painter, float level, float clock) const;
    void paintDrips(QPainter &painter, float level, float clock) const;

    const BinGeometry &m_geometry;
    double m_iconSide = 0;
    QRect m_area;
    std::vector<float> m_depth;    // pixels inside the outline, per pixel of m_area
    std::vector<float> m_coverage; // antialiased silhouette coverage, 0..1
    double m_fullReach = 0;
    double m_dripFloor = 0;
};
