#pragma once
// A progress control that long operations report to. The window side shows a bar; the
// engine only calls these two functions.

class CProgressCtrl {
public:
    virtual ~CProgressCtrl() = default;
    virtual void SetRange(int lower, int upper)
    {
        m_lower = lower;
        m_upper = upper;
    }
    virtual void SetPos(int pos) { m_pos = pos; }

    int GetPos() const { return m_pos; }
    int GetLower() const { return m_lower; }
    int GetUpper() const { return m_upper; }

private:
    int m_lower = 0;
    int m_upper = 100;
    int m_pos = 0;
};
