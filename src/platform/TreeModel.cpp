/*
 * Keeps a tree of nodes for a tree view. The model owns every node in m_nodes, in creation order,
 * which is also the 1-based order of Nodes(). The shape of the tree lives in m_roots and in each
 * node's m_children, and nodes with a key are also found through m_byKey. Node setters report to
 * the model, which emits a per-node signal while live(); otherwise it sets m_dirty, and one reset
 * is emitted when setRedraw or setUpdatesLocked makes it live again. The selection is the single
 * pointer m_selected.
 */
#include "platform/TreeModel.h"

#include <algorithm>
#include <cstdint>

// ---- TreeNode ----------------------------------------------------------------

void TreeNode::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    m_model->changed(this);
}

void TreeNode::setImage(int image)
{
    // A negative image raises error 5; setting the value a node already has emits nothing.
    if (image < 0)
        throw RuntimeError::make(5);
    if (image == m_image)
        return;
    m_image = image;
    m_model->changed(this);
}

void TreeNode::setExpandedImage(int image)
{
    if (image < 0)
        throw RuntimeError::make(5);
    if (image == m_expandedImage)
        return;
    m_expandedImage = image;
    m_model->changed(this);
}

void TreeNode::setSelectedImage(int image)
{
    if (image < 0)
        throw RuntimeError::make(5);
    if (image == m_selectedImage)
        return;
    m_selectedImage = image;
    m_model->changed(this);
}

void TreeNode::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    // Goes through expandedChanged, which emits Expand or Collapse even while the model is not
    // live.
    m_expanded = expanded;
    m_model->expandedChanged(this);
}

bool TreeNode::Selected() const
{
    return m_model->m_selected == this;
}

void TreeNode::setSelected(bool selected)
{
    // Deselecting a node that is not the selected one leaves the selection alone.
    if (selected)
        m_model->setSelectedItem(this);
    else if (Selected())
        m_model->setSelectedItem(nullptr);
}

static const QVector<TreeNode*>& siblingsOf(const TreeNode* node, const QVector<TreeNode*>& roots)
{
    return node->Parent() ? node->Parent()->childNodes() : roots;
}

TreeNode* TreeNode::Next() const
{
    const QVector<TreeNode*>& sibs = siblingsOf(this, m_model->roots());
    // A linear search of the siblings; a node missing from them gives -1 and so nullptr.
    const int i = int(sibs.indexOf(const_cast<TreeNode*>(this)));
    return (i >= 0 && i + 1 < sibs.size()) ? sibs[i + 1] : nullptr;
}

TreeNode* TreeNode::Previous() const
{
    const QVector<TreeNode*>& sibs = siblingsOf(this, m_model->roots());
    const int i = int(sibs.indexOf(const_cast<TreeNode*>(this)));
    return i > 0 ? sibs[i - 1] : nullptr;
}

TreeNode* TreeNode::Root() const
{
    const TreeNode* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return const_cast<TreeNode*>(n);
}

QString TreeNode::FullPath() const
{
    // Root "A" with child "B" gives "A\B"; a root gives its own text.
    return m_parent ? m_parent->FullPath() + QLatin1Char('\\') + m_text : m_text;
}

size_t qHash(const TreeKey& key, size_t seed) noexcept
{
    // FNV-1a over the UTF-16 units, then a 64-bit finaliser so that the low bits the
    // map picks its bucket by depend on every unit.
    std::uint64_t h = 14695981039346656037ULL ^ seed;
    // Only the key's text goes into the hash.
    for (const QChar c : key.text) {
        h ^= c.unicode();
        h *= 1099511628211ULL;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdULL;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ULL;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}

// ---- TreeModel ---------------------------------------------------------------

TreeModel::TreeModel(QObject* parent) : QObject(parent) {}

TreeModel::~TreeModel() = default;

TreeNode* TreeModel::Add(const QString& relative, int relationship, const QString& key, const QString& text, int image,
                         int selectedImage)
{
    TreeNode* rel = nullptr;
    // An empty relative key means no relative; a key that is not found raises ErrElementNotFound.
    if (!relative.isEmpty()) {
        rel = find(relative);
        if (!rel)
            throw RuntimeError(ErrElementNotFound, QStringLiteral("Element not found"));
    }
    return Add(rel, relationship, key, text, image, selectedImage);
}

TreeNode* TreeModel::Add(TreeNode* relative, int relationship, const QString& key, const QString& text, int image,
                         int selectedImage)
{
    if (relationship < tvwFirst || relationship > tvwChild)
        throw RuntimeError::make(5);
    // The key's place is found once: taken, or made here and filled below.
    TreeNode** slot = nullptr;
    if (!key.isEmpty()) {
        const qsizetype before = m_byKey.size();
        // operator[] inserts an empty entry for a new key, so an unchanged size means the key was
        // already taken.
        slot = &m_byKey[TreeKey{key}];
        if (m_byKey.size() == before)
            throw RuntimeError(ErrKeyNotUnique, QStringLiteral("Key is not unique in collection"));
    }
    if (image < 0 || selectedImage < 0) {
        // The entry just made is taken out again, so the key is not left pointing at no node.
        if (slot)
            m_byKey.remove(TreeKey{key});
        throw RuntimeError::make(5);
    }

    // Where the node goes: a parent (nullptr = the roots) and a position.
    TreeNode* parent = nullptr;
    QVector<TreeNode*>* siblings = &m_roots;
    qsizetype pos = m_roots.size();
    if (!relative) {
        // With no relative, tvwFirst puts the node first among the roots, and every other
        // relationship, tvwChild included, appends it.
        pos = relationship == tvwFirst ? 0 : m_roots.size();
    } else if (relationship == tvwChild) {
        parent = relative;
        siblings = &relative->m_children;
        pos = siblings->size();
    } else {
        parent = relative->m_parent;
        siblings = parent ? &parent->m_children : &m_roots;
        // With siblings [A, B, C] and relative B, tvwNext gives pos 2 and [A, B, X, C];
        // tvwPrevious gives pos 1, so X takes B's place and B moves on.
        const qsizetype at = siblings->indexOf(relative);
        switch (relationship) {
        case tvwFirst: pos = 0; break;
        case tvwLast: pos = siblings->size(); break;
        case tvwNext: pos = at + 1; break;
        case tvwPrevious: pos = at; break;
        }
    }

    TreeNode* node = nullptr;
    try {
        auto owned = std::unique_ptr<TreeNode>(new TreeNode(this, key, text, image, selectedImage));
        node = owned.get();
        m_nodes.push_back(std::move(owned));
    } catch (...) {
        if (slot)
            m_byKey.remove(TreeKey{key});
        throw;
    }
    if (slot)
        *slot = node;
    node->m_parent = parent;
    // 0-based position in m_nodes, one less than the number Nodes() takes.
    node->m_index = int(m_nodes.size()) - 1;
    ++m_structureVersion;
    siblings->insert(pos, node);

    // While not live the signal is withheld and only m_dirty records the change.
    if (live())
        emit nodeAdded(node);
    else
        m_dirty = true;
    return node;
}

void TreeModel::reserve(int nodes)
{
    m_nodes.reserve(size_t(std::max(nodes, 0)));
    m_byKey.reserve(std::max(nodes, 0));
}

void TreeModel::Clear()
{
    // An empty model emits neither aboutToClear nor reset.
    if (m_nodes.empty())
        return;
    // Sent while every node still exists, so listeners can read them.
    emit aboutToClear();
    m_byKey.clear();
    m_roots.clear();
    m_selected = nullptr;
    // The nodes are destroyed only after the key map, roots and selection no longer point at them.
    m_nodes.clear();
    ++m_structureVersion;
    if (live())
        emit reset();
    else
        m_dirty = true;
}

void TreeModel::Remove(const QString& key)
{
    Remove(Node(key));
}

void TreeModel::removeSubtree(TreeNode* node, std::vector<TreeNode*>& gone)
{
    gone.push_back(node);
    for (TreeNode* c : node->m_children)
        removeSubtree(c, gone);
}

void TreeModel::Remove(TreeNode* node)
{
    if (!node || node->m_model != this)
        throw RuntimeError(ErrElementNotFound, QStringLiteral("Element not found"));
    // Sent before anything is detached or freed; no further per-node signal follows.
    emit nodeAboutToBeRemoved(node);
    if (!live())
        m_dirty = true;

    std::vector<TreeNode*> gone;
    // Collects the node and all its descendants, the node first.
    removeSubtree(node, gone);
    QVector<TreeNode*>& sibs = node->m_parent ? node->m_parent->m_children : m_roots;
    sibs.removeOne(node);
    for (TreeNode* n : gone) {
        if (!n->m_key.isEmpty())
            m_byKey.remove(TreeKey{n->m_key});
        if (m_selected == n)
            m_selected = nullptr;
    }
    // Sorting by address lets the erase test each owned node with binary_search, and the surviving
    // nodes keep their creation order.
    std::sort(gone.begin(), gone.end());
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                 [&](const std::unique_ptr<TreeNode>& p) {
                                     return std::binary_search(gone.begin(), gone.end(), p.get());
                                 }),
                  m_nodes.end());
    ++m_structureVersion;
    // The erase shifted positions, so every m_index is set again.
    renumber();
}

void TreeModel::renumber()
{
    for (size_t i = 0; i < m_nodes.size(); ++i)
        m_nodes[i]->m_index = int(i);
}

TreeNode* TreeModel::Node(const QString& key) const
{
    TreeNode* n = find(key);
    if (!n)
        throw RuntimeError(ErrElementNotFound, QStringLiteral("Element not found"));
    return n;
}

TreeNode* TreeModel::Nodes(int index) const
{
    // 1-based: index 0, or one above the count, raises ErrIndexOutOfBounds.
    if (index < 1 || index > int(m_nodes.size()))
        throw RuntimeError(ErrIndexOutOfBounds, QStringLiteral("Index out of bounds"));
    return m_nodes[size_t(index - 1)].get();
}

QVector<TreeNode*> TreeModel::allNodes() const
{
    QVector<TreeNode*> out;
    out.reserve(qsizetype(m_nodes.size()));
    for (const auto& n : m_nodes)
        out.append(n.get());
    return out;
}

void TreeModel::setSelectedItem(TreeNode* node)
{
    // A nullptr is allowed and clears the selection; a node of another model is refused.
    if (node && node->m_model != this)
        throw RuntimeError(ErrElementNotFound, QStringLiteral("Element not found"));
    if (node == m_selected)
        return;
    // Like the tree control, selecting a node opens its parents so it can be seen
    // (each with its Expand event): the view shows the selected node, and the model
    // must not say closed where the view is open.
    EnsureVisible(node);
    m_selected = node;
    if (live())
        emit selectionChanged(node);
    else
        m_dirty = true;
}

void TreeModel::EnsureVisible(TreeNode* node)
{
    if (!node)
        return;
    // Walks from the parent up to the root. setExpanded emits Expand only for an ancestor that was
    // closed.
    for (TreeNode* p = node->m_parent; p; p = p->m_parent)
        p->setExpanded(true);
}

void TreeModel::setRedraw(bool on)
{
    if (on == m_redraw)
        return;
    const bool wasLive = live();
    m_redraw = on;
    // A reset is sent only on the change from not live to live, and only with changes pending.
    if (!wasLive && live() && m_dirty) {
        m_dirty = false;
        emit reset();
    }
}

void TreeModel::setUpdatesLocked(bool lock)
{
    const bool wasLive = live();
    // The count never goes below 0: lock, lock, unlock leaves 1, and an unlock at 0 leaves 0.
    m_locks = std::max(0, m_locks + (lock ? 1 : -1));
    if (!wasLive && live() && m_dirty) {
        m_dirty = false;
        emit reset();
    }
}

void TreeModel::changed(TreeNode* node)
{
    if (live())
        emit nodeChanged(node);
    else
        m_dirty = true;
}

void TreeModel::expandedChanged(TreeNode* node)
{
    // Expand and Collapse go out even while not live. The nodeChanged below waits for live.
    if (!live())
        m_dirty = true;
    if (node->m_expanded)
        emit Expand(node);
    else
        emit Collapse(node);
    // The handlers may have changed the picture (the open book of a stock).
    if (live())
        emit nodeChanged(node);
}
