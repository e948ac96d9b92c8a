#pragma once

#include "TBXJSONMapper.h"
#include "TBXJSONStorage.h"

#include <QJsonArray>
#include <QList>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>
#include <vector>

// The most rows a list read from a reply keeps: more than any screen shows
// usefully, few enough that a server's endless list costs a moment. The
// rest are left out and counted (omittedCount()).
constexpr qsizetype kTBXMaximumListRows = 1000;
// A list type whose rows are many by nature (the directory's schools) may
// allow more.
template<class T>
inline constexpr qsizetype tbxMaximumListRows = kTBXMaximumListRows;

// A list of records converted on demand: each element is mapped when it is
// first read. An element that does not map reads as absent (nullptr); the
// failure is remembered, so it is not mapped again on every read. Reads are
// safe from several threads.
template<class T>
class TBXLazyList
{
public:
    TBXLazyList() = default;
    explicit TBXLazyList(const QJsonArray &elements)
        : d(std::make_shared<Shared>(elements))
    {}
    explicit TBXLazyList(const QList<std::shared_ptr<T>> &records)
        : d(std::make_shared<Shared>(records))
    {}

    qsizetype size() const { return d ? d->size : 0; }
    // The elements of the reply past tbxMaximumListRows<T>, left out.
    qsizetype omittedCount() const { return d ? d->elements.size() - d->size : 0; }
    qsizetype count() const { return size(); }
    bool isEmpty() const { return size() == 0; }

    // The element at index, mapped on first read; nullptr when it does not
    // map or the index is out of range.
    std::shared_ptr<T> at(qsizetype index) const
    {
        if (!d || index < 0 || index >= d->size)
            return nullptr;
        QMutexLocker locker(&d->lock);
        auto &slot = d->entries[size_t(index)];
        if (slot.state == State::Unmapped) {
            TBXJSONStorage::prefetchAfter(d->elements, index);
            const QJsonValueConstRef value = d->elements.constBegin()[index];
            TBXError error;
            slot.record = value.isObject() ? TBXJSONMapper::modelOfClass<T>(value.toObject(), error)
                                           : nullptr;
            slot.state = slot.record ? State::Mapped : State::Failed;
        }
        return slot.record;
    }
    std::shared_ptr<T> operator[](qsizetype index) const { return at(index); }

    // Every element that maps, in order; absent elements are left out.
    QList<std::shared_ptr<T>> records() const
    {
        QList<std::shared_ptr<T>> out;
        out.reserve(size());
        for (qsizetype i = 0; i < size(); ++i) {
            if (auto r = at(i))
                out.append(std::move(r));
        }
        return out;
    }

    // Elements as JSON: mapped ones written back, the others as received.
    QJsonArray toJSONArray() const
    {
        QJsonArray out;
        for (qsizetype i = 0; i < size(); ++i) {
            if (auto r = at(i))
                out.append(TBXJSONMapper::toJSONObject(*r));
            else
                out.append(d->elements.at(i));
        }
        return out;
    }

    class const_iterator
    {
    public:
        const_iterator(const TBXLazyList *list, qsizetype i)
            : m_list(list)
            , m_index(i)
        {}
        std::shared_ptr<T> operator*() const { return m_list->at(m_index); }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return m_index != o.m_index; }
        bool operator==(const const_iterator &o) const { return m_index == o.m_index; }

    private:
        const TBXLazyList *m_list;
        qsizetype m_index;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    enum class State : unsigned char { Unmapped, Mapped, Failed };
    struct Slot
    {
        std::shared_ptr<T> record;
        State state = State::Unmapped;
    };
    struct Shared
    {
        explicit Shared(const QJsonArray &array)
            : elements(array)
            , size(std::min(array.size(), tbxMaximumListRows<T>))
            , entries(size_t(size))
        {}
        explicit Shared(const QList<std::shared_ptr<T>> &records)
            : size(records.size())
            , entries(size_t(records.size()))
        {
            for (qsizetype i = 0; i < records.size(); ++i) {
                entries[size_t(i)].record = records.at(i);
                entries[size_t(i)].state = records.at(i) ? State::Mapped : State::Failed;
                elements.append(QJsonValue());
            }
        }
        QJsonArray elements;
        qsizetype size;
        QMutex lock;
        std::vector<Slot> entries;
    };
    std::shared_ptr<Shared> d;
};
