// The red-black machinery shared by the trees whose nodes are also chained in key order (the
// float-keyed tree and the 32-bit-keyed map). A node type has `left`, `right`, `parent` (node
// pointers), `prev` and `next` (the in-order chain), `colour` (1 red, 0 black) and `key`; `Nil` is
// the tree's shared black sentinel, which stands for every missing child and an empty tree's root
// and is never written.
//
// Included only by the trees' own .cpp files, so the template costs nothing elsewhere.
#pragma once

#include <cstdint>

template <typename Node, Node* Nil>
struct TRedBlackTreeCore {
  static constexpr uint32_t kRed = 1;
  static constexpr uint32_t kBlack = 0;

  // Deletes every node along the chain (through the node's own operator delete) and empties the
  // tree.
  template <typename Chain>
  static void DeleteAll(Chain& chain, Node*& root) {
    Node* n = chain.Head();
    while (n != nullptr) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    chain.Init();
    root = Nil;
  }

  // Where a new key would hang: false when duplicates are not allowed and the key is present. A key
  // below a node's goes left, any other (equal, greater or unordered) right, so equal keys keep
  // their insertion order. parentOut is Nil for an empty tree.
  template <typename Key>
  static bool FindLeafParent(Node* root, Key key, bool allowDuplicates, Node*& parentOut) {
    Node* parent = Nil;
    Node* x = root;
    while (x != Nil) {
      if (!allowDuplicates && key == x->key) return false;
      parent = x;
      x = key < x->key ? x->left : x->right;
    }
    parentOut = parent;
    return true;
  }

  // Hangs the new node z (key already set) under parent as found by FindLeafParent, links it into
  // the chain beside its parent and rebalances.
  template <typename Chain>
  static void Attach(Node*& root, Chain& chain, Node* parent, Node* z) {
    z->left = z->right = Nil;
    z->parent = parent;
    z->colour = kRed;
    if (parent == Nil) {
      root = z;
      chain.AddHead(z);
    } else if (z->key < parent->key) {
      parent->left = z;
      chain.InsertBefore(parent, z);  // a left leaf comes just before its parent
    } else {
      parent->right = z;
      chain.InsertAfter(parent, z);  // a right leaf just after it
    }
    InsertFixup(root, z);
  }

  // Takes z out of the chain and the tree, rebalances and deletes it.
  template <typename Chain>
  static void Erase(Node*& root, Chain& chain, Node* z) {
    chain.Remove(z);
    Node* x;
    Node* xParent;  // kept apart, so that the shared sentinel is never written
    uint32_t removedColour = z->colour;
    if (z->left == Nil) {
      x = z->right;
      xParent = z->parent;
      Transplant(root, z, z->right);
    } else if (z->right == Nil) {
      x = z->left;
      xParent = z->parent;
      Transplant(root, z, z->left);
    } else {
      // Two children: the in-order successor takes the removed node's place, links and colour.
      Node* y = z->right;
      while (y->left != Nil) y = y->left;
      removedColour = y->colour;
      x = y->right;
      if (y->parent == z) {
        xParent = y;
      } else {
        xParent = y->parent;
        Transplant(root, y, y->right);
        y->right = z->right;
        y->right->parent = y;
      }
      Transplant(root, z, y);
      y->left = z->left;
      y->left->parent = y;
      y->colour = z->colour;
    }
    if (removedColour == kBlack) RemoveFixup(root, x, xParent);
    delete z;
  }

 private:
  // A child link, &Node::left or &Node::right: each fix-up case is written once for one side and
  // serves its mirror image with the two links swapped.
  using Link = Node* Node::*;

  // Lowers x towards `side`: its child on the `other` side takes its place. With side = &Node::left
  // this is the left rotation.
  static void Rotate(Node*& root, Node* x, Link side, Link other) {
    Node* y = x->*other;
    x->*other = y->*side;
    if (y->*side != Nil) (y->*side)->parent = x;
    y->parent = x->parent;
    if (x == root)
      root = y;
    else if (x == x->parent->*side)
      x->parent->*side = y;
    else
      x->parent->*other = y;
    y->*side = x;
    x->parent = y;
  }

  static void InsertFixup(Node*& root, Node* z) {
    while (z != root && z->parent->colour == kRed) {
      Node* g = z->parent->parent;  // exists: a red parent is never the root
      // `side` is the parent's side of g, `other` the uncle's.
      const bool parentOnLeft = z->parent == g->left;
      const Link side = parentOnLeft ? &Node::left : &Node::right;
      const Link other = parentOnLeft ? &Node::right : &Node::left;
      Node* uncle = g->*other;
      if (uncle->colour == kRed) {
        z->parent->colour = kBlack;
        uncle->colour = kBlack;
        g->colour = kRed;
        z = g;
      } else {
        if (z == z->parent->*other) {
          z = z->parent;
          Rotate(root, z, side, other);
        }
        z->parent->colour = kBlack;
        z->parent->parent->colour = kRed;
        Rotate(root, z->parent->parent, other, side);
      }
    }
    root->colour = kBlack;
  }

  static void Transplant(Node*& root, Node* u, Node* v) {
    if (u == root)
      root = v;
    else if (u == u->parent->left)
      u->parent->left = v;
    else
      u->parent->right = v;
    if (v != Nil) v->parent = u->parent;
  }

  static void RemoveFixup(Node*& root, Node* x, Node* xParent) {
    while (x != root && x->colour == kBlack) {
      // `side` is x's side of its parent, `other` its sibling's.
      const bool xOnLeft = x == xParent->left;
      const Link side = xOnLeft ? &Node::left : &Node::right;
      const Link other = xOnLeft ? &Node::right : &Node::left;
      Node* w = xParent->*other;
      if (w->colour == kRed) {
        w->colour = kBlack;
        xParent->colour = kRed;
        Rotate(root, xParent, side, other);
        w = xParent->*other;
      }
      if (w->left->colour == kBlack && w->right->colour == kBlack) {
        w->colour = kRed;
        x = xParent;
        xParent = x->parent;
      } else {
        if ((w->*other)->colour == kBlack) {
          (w->*side)->colour = kBlack;
          w->colour = kRed;
          Rotate(root, w, other, side);
          w = xParent->*other;
        }
        w->colour = xParent->colour;
        xParent->colour = kBlack;
        (w->*other)->colour = kBlack;
        Rotate(root, xParent, side, other);
        x = root;
      }
    }
    if (x != Nil) x->colour = kBlack;
  }
};
