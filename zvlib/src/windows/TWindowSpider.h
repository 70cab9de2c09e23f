// TWindowSpider: the visitor of the window tree.
#pragma once

class TWindow;

// Process returns false to stop the walk. Subclasses keep their parameters and
// results as fields.
class TWindowSpider {
public:
    virtual ~TWindowSpider() {}
    virtual bool Process(TWindow* window) = 0;
};
