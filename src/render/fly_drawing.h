#pragma once

class QPainter;
struct Fly;

// Paints one fly at its position: a dark body turned to its heading, a head,
// wings that beat with its animation phase while it flies and lie folded
// while it crawls, legs that step on icons large enough to show them, all
// faded by its alpha and sized by flySize for the icon. A fly whose alpha is
// 0 or less, or not a number, paints nothing; alpha above 1 counts as 1.
void paintFly(QPainter &painter, const Fly &fly, double iconSide);
